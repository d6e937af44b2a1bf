// Numbers in the state dump carry at most 4 decimals however large they are,
// and stay numbers (never null, never cut).
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "hosts/headless/state_dump.h"
#include "tests/support/headless_harness.h"

namespace {

using harness::Json;

// Every number token of a JSON text that has more than 4 digits after its
// point (a mantissa's digits count too: 3.0000000054977558e+38).
std::vector<std::string> overlongNumbers(const std::string& text) {
    // Group 1 holds the digits after the point and group 2 the exponent. A number without a point,
    // such as 7 or 1e+300, does not match and is never reported. The object is static so that the
    // pattern is compiled once.
    static const std::regex number(R"(-?\d+\.(\d+)([eE][-+]?\d+)?)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator();
         ++it) {
        // 3.00001 is reported for its five decimals, and 2.5e+10 for its exponent although it has
        // just one.
        if ((*it)[1].length() > 4 || (*it)[2].matched) found.push_back(it->str());
    }
    return found;
}

TEST(DumpNumbers, KeepFourDecimalsHoweverLarge) {
    auto runner = harness::launched();
    runner->frames(2);
    // Ordinary positions, values beyond what a float holds to four decimals, and two close to the
    // largest float, about 3.4e38.
    const std::vector<float> values = {502.0781f, 250000.1f, 123456.79f, -7654321.5f, 1e9f, 3e38f, -3.4e38f};
    eng::Layer* layer = runner->runningLayer();
    ASSERT_NE(layer, nullptr);
    for (size_t i = 0; i < values.size(); ++i) {
        eng::Node* node = eng::Node::create();
        node->setName("probe" + std::to_string(i));
        // The negated y gives each size both signs, and the rotation and scale below send it
        // through further fields.
        node->setPosition(values[i], -values[i]);
        node->setRotation(values[i]);
        node->setScale(values[i] / 1000);
        layer->addChild(node);
    }

    const std::string text = runner->dumpJson();
    // Checked on the text, because parsing would lose how the numbers were written.
    EXPECT_EQ(overlongNumbers(text), std::vector<std::string>{});
    const Json state = Json::parse(text);
    for (size_t i = 0; i < values.size(); ++i) {
        const Json node = harness::findNode(state, "probe" + std::to_string(i));
        ASSERT_TRUE(node.is_object()) << i;
        for (const char* key : {"x", "y", "rotation", "scaleX"}) {
            // A number written without a point or exponent would parse as an integer, and a lost
            // one as null; both fail here.
            ASSERT_TRUE(node[key].is_number_float()) << key << " of " << values[i] << ": " << node[key];
        }
        const double x = values[i];
        // Rounding to four decimals moves a value by at most 0.00005, with a little margin added.
        // Above about 5e10 the relative part takes over, since a double cannot hold such values
        // that finely: for 3e38 it allows 3e23.
        EXPECT_NEAR(node["x"].get<double>(), x, std::max(5.001e-5, std::fabs(x) * 1e-15)) << values[i];
        EXPECT_NEAR(node["y"].get<double>(), -x, std::max(5.001e-5, std::fabs(x) * 1e-15)) << values[i];
    }
}

TEST(DumpNumbers, WholeFloatsStayFloatsAndSmallOnesRound) {
    const Json value = {{"a", 1.0}, {"b", -0.00004}, {"c", 0.30000001192092896}, {"d", 7}, {"e", 1e300}};
    const std::string text = headless::dumpText(value);
    // Objects keep their keys sorted, so the first 32 characters end just before the name e, whose
    // written form is left open. The -0.00004 must round to 0.0 without a minus sign.
    EXPECT_EQ(text.substr(0, 32), R"({"a":1.0,"b":0.0,"c":0.3,"d":7,")");
    EXPECT_EQ(overlongNumbers(text), std::vector<std::string>{});
    EXPECT_EQ(Json::parse(text)["e"].get<double>(), 1e300);
    EXPECT_EQ(headless::dumpText(Json{{"f", "2.123456"}}), R"({"f":"2.123456"})") << "strings are left alone";
}

// Apart from floats, the text is the library's own, byte for byte.
TEST(DumpNumbers, EverythingElseIsWrittenAsTheLibraryWritesIt) {
    // The text mixes quotes, a backslash, control characters and UTF-8. The big number is 2^53 + 1
    // and the unsigned one 2^64 - 1, neither of which survives a trip through double. The quote
    // and backslash in the last key check that escapes in keys are handled as in values.
    const Json value = {{"text", "a \"quoted\"\\ line\n\ttab \x01 \xc3\xa9t\xc3\xa9"},
                        {"list", {1, -2, true, false, nullptr, Json::array(), Json::object()}},
                        {"nested", {{"big", 9007199254740993LL}, {"unsigned", 18446744073709551615ULL}}},
                        {"tricky key \"\\", 0}};
    EXPECT_EQ(headless::dumpText(value), value.dump());
}

}  // namespace
