/*
 * Checks which names the asset store accepts and what it gives back for the others. The first test
 * asks the name rule alone; the second reads through a temporary package folder, so that the rule
 * and the file system are tried together. That test redirects the shared store's root and has to
 * restore it.
 */
#include "platform/engine/media/assets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/engine_context.h"

namespace {

TEST(AssetNames, OnlyRelativeNamesInsideThePackageAreRead) {
    struct Case {
        const char* name;
        bool packaged;
    };
    // Two dots within a name, as in "plate_1..png", are accepted; ".." as a whole path part is
    // not.
    const Case cases[] = {{"mainbg.png", true},
                          {"fonts/arial.ttf", true},
                          {"Clean Stars.plist", true},
                          {"plate_1..png", true},
                          {"", false},
                          {"/etc/passwd", false},
                          {"../secret.png", false},
                          {"fonts/../../x", false},
                          {"a//b.png", false},
                          {"./a.png", false},
                          {"dir\\..\\x.png", false},
                          {"fonts/", false}};
    for (const auto& c : cases) EXPECT_EQ(eng::Assets::isPackagedName(c.name), c.packaged) << c.name;
}

TEST(AssetNames, AFolderOrAnEscapingNameReadsAsMissing) {
    const auto root =
        std::filesystem::temp_directory_path() / ("glimmer-assets-test-" + std::to_string(::getpid()));
    // A folder named like a picture passes the name rule, so only the read itself can report it as
    // missing.
    std::filesystem::create_directories(root / "pack" / "folder.png");
    // This file really exists, so an empty result comes from refusing the name and not from a
    // missing file.
    std::ofstream(root / "outside.png") << "x";
    std::ofstream(root / "pack" / "inside.png") << "png";
    auto& assets = eng::assets();
    const std::string previous = assets.root();
    assets.setRoot((root / "pack").string());
    EXPECT_FALSE(assets.read("folder.png").has_value());
    EXPECT_FALSE(assets.read("../outside.png").has_value());
    ASSERT_TRUE(assets.read("inside.png").has_value());
    EXPECT_EQ(assets.read("inside.png")->size(), 3u);
    assets.setRoot(previous);
    std::filesystem::remove_all(root);
}

}  // namespace
