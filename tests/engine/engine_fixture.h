// Shared set-up for the engine tests: a fresh engine, a scene that runs, a
// fake decoder whose "PNG" files hold their size as text, and captured logs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace enginetest {

// A picture file is the text "W H"; text renders 10 units per character.
class FakeDecoder : public eng::MediaDecoder {
public:
    std::optional<eng::Image> decodeImage(const std::vector<uint8_t>& bytes) override {
        int w = 0, h = 0;
        const std::string text(bytes.begin(), bytes.end());
        if (std::sscanf(text.c_str(), "%d %d", &w, &h) != 2 || w <= 0 || h <= 0) return std::nullopt;
        return blank(w, h);
    }
    std::optional<eng::Image> renderText(const std::vector<uint8_t>& font, int pointSize,
                                         const std::string& text, float, float, eng::TextAlign,
                                         eng::TextVAlign) override {
        ++textRenders;
        if (font.empty()) return std::nullopt;
        return blank(10 * static_cast<int>(text.size()), pointSize);
    }
    static eng::Image blank(int w, int h) {
        eng::Image img;
        img.width = w;
        img.height = h;
        img.pixels.assign(static_cast<size_t>(w * h * 4), 255);
        return img;
    }
    int textRenders = 0;
};

inline std::vector<std::string>& loggedLines() {
    static std::vector<std::string> lines;
    return lines;
}

inline void captureLog(eng::LogLevel, const char*, const std::string& line) { loggedLines().push_back(line); }

class EngineTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        resetEngine();
        root_ =
            std::filesystem::temp_directory_path() / ("glimmer-engine-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        eng::assets().setRoot(root_.string());
        eng::textures().setDecoder(&decoder_);
        eng::setLogSink(&captureLog);
        loggedLines().clear();
    }

    void TearDown() override {
        resetEngine();
        eng::textures().setDecoder(nullptr);
        std::filesystem::remove_all(root_);
    }

    static void resetEngine() {
        eng::director().reset();
        eng::events().clear();
        eng::audio().reset();
        eng::textures().clear();
        eng::assets().setStrict(false);
        eng::assets().forgetReports();
    }

    // Writes a picture file of the given size and returns its name.
    std::string picture(int w, int h, const std::string& name = "") {
        const std::string file =
            name.empty() ? "p" + std::to_string(w) + "x" + std::to_string(h) + ".png" : name;
        writeFile(file, std::to_string(w) + " " + std::to_string(h));
        return file;
    }

    void writeFile(const std::string& name, const std::string& content) {
        std::ofstream(root_ / name, std::ios::binary) << content;
    }

    // A running scene with one layer, as the game builds them.
    eng::Layer* runScene() {
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* layer = eng::Layer::create();
        scene->addChild(layer);
        eng::director().runWithScene(scene);
        return layer;
    }

    static eng::Node* sizedNode(float w, float h) {
        eng::Node* n = eng::Node::create();
        n->setContentSize({w, h});
        return n;
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::director().mainLoop(kFrame);
    }

    // Extra JSON of the recorded events of one kind, in order.
    static std::vector<std::string> eventsOf(const std::string& kind) {
        std::vector<std::string> out;
        for (const auto& e : eng::events().events()) {
            if (e.kind == kind) out.push_back(e.extra);
        }
        return out;
    }

    FakeDecoder decoder_;
    std::filesystem::path root_;
};

}  // namespace enginetest
