#include "hosts/headless/script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

#include "game/globals.h"
#include "hosts/cli.h"
#include "hosts/file_output.h"
#include "platform/engine/core/decimal.h"

namespace headless {
namespace {

using hosts::cli::quoted;
using hosts::cli::shortened;

// Touches travel as floats, through the window's scale and the game's own
// arithmetic (squared distances among it): far off the screen, but finite all
// the way.
constexpr double kLargestCoordinate = 1e9;

enum class Arg { Coord, Seconds, Count, Steps, Finger, Name, Integer, File };

struct Syntax {
    const char* name;
    std::vector<Arg> args;
    size_t required;  // the rest are optional
};

const std::vector<Syntax>& syntaxTable() {
    using enum Arg;
    static const std::vector<Syntax> table = {
        {"wait", {Seconds}, 1},
        {"frames", {Count}, 1},
        {"down", {Coord, Coord, Finger}, 2},
        {"move", {Coord, Coord, Finger}, 2},
        {"up", {Coord, Coord, Finger}, 2},
        {"cancel", {Coord, Coord, Finger}, 2},
        {"tap", {Coord, Coord, Finger}, 2},
        {"drag", {Coord, Coord, Coord, Coord, Steps, Finger}, 5},
        {"background", {}, 0},
        {"foreground", {}, 0},
        {"set", {Name, Integer}, 2},
        {"shot", {File}, 1},
        {"dump", {File}, 1},
    };
    return table;
}

const Syntax* findSyntax(const std::string& name) {
    for (const Syntax& s : syntaxTable()) {
        if (name == s.name) return &s;
    }
    return nullptr;
}

std::string trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// A line up to its comment: a '#' that starts the line (after blanks) or that
// follows a blank starts one, which runs to the end of the line.
std::string withoutComment(const std::string& line) {
    for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1)) {
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') return line.substr(0, at);
    }
    return line;
}

// Plain decimals only: an optional sign, digits, an optional fraction.
bool parseDecimal(const std::string& word, double* out) {
    if (word.empty()) return false;
    const bool signed_ = word[0] == '-' || word[0] == '+';
    size_t digits = 0, dots = 0;
    for (size_t j = signed_ ? 1 : 0; j < word.size(); ++j) {
        if (word[j] == '.') {
            ++dots;
        } else if (word[j] >= '0' && word[j] <= '9') {
            ++digits;
        } else {
            return false;
        }
    }
    if (digits == 0 || dots > 1) return false;
    std::string_view number(word);
    if (number.front() == '+') number.remove_prefix(1);
    if (eng::parseDecimal(number, out)) return std::isfinite(*out);
    // Out of range is all that is left: a decimal whose first significant digit
    // lies thousands of places after the point is zero, as strtod has it.
    const size_t significant = number.find_first_not_of("-0.");
    if (significant == std::string_view::npos || number.find('.') > significant) return false;
    *out = 0;
    return true;
}

std::string countText(const Syntax& s) {
    const size_t most = s.args.size();
    std::string n = std::to_string(s.required);
    if (most != s.required) n += (most - s.required == 1 ? " or " : " to ") + std::to_string(most);
    return n + (most == 1 ? " argument" : " arguments");
}

class LineParser {
public:
    LineParser(int line, std::string* error) : line_(line), error_(error) {}

    bool fail(const std::string& reason) {
        if (error_) *error_ = "script:" + std::to_string(line_) + ": " + reason;
        return false;
    }

    bool parse(const std::string& text, Command* out) {
        std::istringstream words(text);
        std::string name;
        words >> name;
        const Syntax* syntax = findSyntax(name);
        if (!syntax) return fail("unknown command " + quoted(name));
        out->line = line_;
        out->name = name;
        std::vector<std::string> args = argumentsOf(*syntax, words);
        if (args.size() < syntax->required || args.size() > syntax->args.size()) {
            return fail(name + " takes " + countText(*syntax) + ", got " + std::to_string(args.size()));
        }
        for (size_t i = 0; i < args.size(); ++i) {
            if (!parseArgument(syntax->args[i], args[i], out)) return false;
        }
        return true;
    }

private:
    static std::vector<std::string> argumentsOf(const Syntax& syntax, std::istringstream& words) {
        std::vector<std::string> args;
        if (!syntax.args.empty() && syntax.args[0] == Arg::File) {
            // A file name is the rest of the line and may hold spaces.
            std::string rest;
            std::getline(words, rest);
            rest = trim(rest);
            if (!rest.empty()) args.push_back(rest);
            return args;
        }
        for (std::string w; words >> w;) args.push_back(w);
        return args;
    }

    bool wholeNumber(const std::string& word, double* value, const char* what) {
        if (!parseDecimal(word, value)) return fail("bad number " + quoted(word));
        if (*value != std::floor(*value))
            return fail(std::string(what) + " must be a whole number, got " + shortened(word));
        return true;
    }

    bool parseArgument(Arg kind, const std::string& word, Command* out) {
        double value = 0;
        switch (kind) {
            case Arg::Name:
                if (!game::findGlobal(word.c_str())) return fail("unknown global " + quoted(word));
                out->text = word;
                return true;
            case Arg::File:
                out->text = word;
                return true;
            case Arg::Coord:
                if (!parseDecimal(word, &value)) return fail("bad number " + quoted(word));
                if (std::fabs(value) > kLargestCoordinate)
                    return fail("coordinate too large: " + shortened(word));
                break;
            case Arg::Seconds:
                if (!parseDecimal(word, &value)) return fail("bad number " + quoted(word));
                if (value < 0) return fail("negative time");
                if (value * 60 > std::numeric_limits<int>::max()) return fail("too many frames");
                break;
            case Arg::Count:
            case Arg::Steps: {
                const bool steps = kind == Arg::Steps;
                if (!wholeNumber(word, &value, steps ? "a step count" : "a frame count")) return false;
                if (value < 0) return fail(steps ? "negative step count" : "negative frame count");
                if (value > std::numeric_limits<int>::max())
                    return fail(steps ? "too many steps" : "too many frames");
                break;
            }
            case Arg::Finger:
                if (!wholeNumber(word, &value, "a finger")) return false;
                if (value < 0 || value > std::numeric_limits<int>::max())
                    return fail("bad finger " + shortened(word));
                break;
            case Arg::Integer:
                if (!wholeNumber(word, &value, "a value")) return false;
                if (value < std::numeric_limits<int32_t>::min() ||
                    value > std::numeric_limits<int32_t>::max()) {
                    return fail("value out of range: " + shortened(word));
                }
                break;
        }
        out->numbers.push_back(value);
        return true;
    }

    int line_;
    std::string* error_;
};

float coord(const Command& c, size_t i) { return static_cast<float>(c.numbers[i]); }
int whole(const Command& c, size_t i, int fallback = 0) {
    return i < c.numbers.size() ? static_cast<int>(c.numbers[i]) : fallback;
}

bool writeDump(Runner& runner, const std::string& file, std::ostream& out, std::string* error) {
    const std::string json = runner.dumpJson() + "\n";
    if (file == "-") {
        errno = 0;
        out << json;
        out.flush();
        if (out) return true;
        if (error) *error = "cannot write dump to standard output: " + hosts::systemReason();
        return false;
    }
    std::string reason;
    if (hosts::writeWholeFile(file, json, &reason)) return true;
    if (error) *error = "cannot write dump " + hosts::cli::shortenedPath(file) + ": " + reason;
    return false;
}

// Runs one command; false (with *error) if it could not be carried out.
bool execute(Runner& runner, const Command& c, std::ostream& out, std::string* error) {
    const std::string& n = c.name;
    if (n == "wait") {
        runner.wait(c.numbers[0]);
    } else if (n == "frames") {
        runner.frames(whole(c, 0));
    } else if (n == "down") {
        runner.down(coord(c, 0), coord(c, 1), whole(c, 2));
    } else if (n == "move") {
        runner.move(coord(c, 0), coord(c, 1), whole(c, 2));
    } else if (n == "up") {
        runner.up(coord(c, 0), coord(c, 1), whole(c, 2));
    } else if (n == "cancel") {
        runner.cancel(coord(c, 0), coord(c, 1), whole(c, 2));
    } else if (n == "tap") {
        runner.tap(coord(c, 0), coord(c, 1), whole(c, 2));
    } else if (n == "drag") {
        runner.drag(coord(c, 0), coord(c, 1), coord(c, 2), coord(c, 3), whole(c, 4), whole(c, 5));
    } else if (n == "background") {
        runner.background();
    } else if (n == "foreground") {
        runner.foreground();
    } else if (n == "set") {
        if (!runner.set(c.text, whole(c, 0))) {
            if (error) *error = "script:" + std::to_string(c.line) + ": unknown global " + quoted(c.text);
            return false;
        }
    } else if (n == "shot") {
        return runner.shot(c.text, error);
    } else if (n == "dump") {
        return writeDump(runner, c.text, out, error);
    } else {
        if (error) *error = "script:" + std::to_string(c.line) + ": unknown command " + quoted(n);
        return false;
    }
    return true;
}

enum class LineRead { Line, End, TooLong };

// One line without its line break, read no further than the bound; *read
// counts the bytes taken from the input.
LineRead readLine(std::istream& in, std::string* text, size_t* read) {
    text->clear();
    std::streambuf* buffer = in.rdbuf();
    if (!buffer) return LineRead::End;
    for (bool any = false;; any = true) {
        const int ch = buffer->sbumpc();
        if (ch == std::char_traits<char>::eof()) return any ? LineRead::Line : LineRead::End;
        ++*read;
        if (ch == '\n') return LineRead::Line;
        if (text->size() == kLongestLine) return LineRead::TooLong;
        text->push_back(static_cast<char>(ch));
    }
}

}  // namespace

bool parseScript(std::istream& in, std::vector<Command>* out, std::string* error) {
    std::vector<Command> commands;
    std::string text;
    size_t read = 0;
    for (int line = 1;; ++line) {
        const LineRead got = readLine(in, &text, &read);
        if (got == LineRead::End) break;
        if (got == LineRead::TooLong) return LineParser(line, error).fail("line longer than 1 MiB");
        if (read > kLongestScript) return LineParser(line, error).fail("script longer than 64 MiB");
        const std::string trimmed = trim(withoutComment(text));
        if (trimmed.empty()) continue;
        Command command;
        if (!LineParser(line, error).parse(trimmed, &command)) return false;
        commands.push_back(std::move(command));
    }
    if (out) *out = std::move(commands);
    return true;
}

int runCommands(Runner& runner, const std::vector<Command>& commands, std::string* error) {
    return runCommands(runner, commands, std::cout, error);
}

int runCommands(Runner& runner, const std::vector<Command>& commands, std::ostream& out, std::string* error) {
    try {
        if (!runner.launched()) runner.launch();
        for (const Command& c : commands) {
            if (!execute(runner, c, out, error)) return 1;
        }
    } catch (const eng::AssetError& e) {
        if (error) *error = hosts::assetFailureLine(e);
        return 3;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return 1;
    }
    return 0;
}

}  // namespace headless
