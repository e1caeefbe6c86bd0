/*
 * Checks how conversion inputs are found by name. HasNumberedExtension takes a file name and a
 * letter and accepts an extension of that letter, in either case, followed by a number: 7, 10 and
 * 12 are accepted, while 0, 13, 123, none and a non-digit are not. ConversionFileNames applies
 * each mode's rule to a folder's entries.
 */
#include "convert/conversion_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace ridgeline {
namespace {

TEST(ConversionFilesTest, NumberedExtensions) {
    struct Case {
        const char* name;
        char letter;
        bool listed;
    };
    const Case cases[] = {
        {"CAM.P7", 'P', true},  {"CAM.p12", 'P', true}, {"CAM.P13", 'P', false}, {"CAM.PX", 'P', false},
        {"CAM.P0", 'P', false}, {"CAM", 'P', false},    {"CAM.C1", 'C', true},   {"CAM.C1", 'P', false},
        {"A.B.c10", 'C', true}, {"CAM.P", 'P', false},  {"CAM.P123", 'P', false},
    };
    for (const Case& c : cases) EXPECT_EQ(HasNumberedExtension(c.name, c.letter), c.listed) << c.name;
}

TEST(ConversionFilesTest, EachModeListsItsFiles) {
    const auto root = std::filesystem::temp_directory_path() / ("rl_convlist_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    for (const char* name : {"b.P7", "a.P13", "A.p2", "x.C1", "y.S96", "z.txt", "w.LBF"}) std::ofstream(root / name) << "x";
    EXPECT_EQ(ConversionFileNames(ConversionMode::Contour, root.string()), (std::vector<std::string>{"A.p2", "b.P7"}));
    EXPECT_EQ(ConversionFileNames(ConversionMode::DrDr, root.string()), std::vector<std::string>{"x.C1"});
    EXPECT_EQ(ConversionFileNames(ConversionMode::S96, root.string()), std::vector<std::string>{"y.S96"});
    EXPECT_EQ(ConversionFileNames(ConversionMode::Quillon, root.string()), std::vector<std::string>{"z.txt"});
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace ridgeline
