/*
 * Checks the file-name helpers: odometer-style name stepping, path and extension splitting, path
 * conversion, and listing, writing and deleting files in a temporary folder.
 */
#include "util/file_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace ridgeline {
namespace {

// Sequence adds one to the last letter or digit and carries leftward, skipping other characters
// and keeping letter case. At the top it wraps without growing, so "Zz" gives "Aa" and "99" gives
// "00".
TEST(UtilSequence, StepsLikeAnOdometer) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"A9", "B0"},   {"az", "ba"},   {"Zz", "Aa"},     {"99", "00"},         {"LBF00009", "LBF00010"},
        {"a", "b"},     {"", ""},       {"A-9", "B-0"},   {"9 ", "0 "},         {"BK1", "BK2"},
        {"BK9", "BL0"}, {"Z", "A"},     {"x_z", "y_a"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sequence(c.in), c.out) << "Sequence(\"" << c.in << "\")";
}

// The name is trimmed, and only the part before the last extension is stepped, so "A.B9.PRJ"
// advances "A.B9" to "A.C0". A bare extension leaves nothing to step and gives an empty result.
TEST(UtilFileNames, AdvanceFileName) {
    EXPECT_EQ(AdvanceFileName("LBF00009.PRJ"), "LBF00010.PRJ");
    EXPECT_EQ(AdvanceFileName("  LBF00000.PRJ "), "LBF00001.PRJ");
    EXPECT_EQ(AdvanceFileName("/data/PRJ/A.B9.PRJ"), "/data/PRJ/A.C0.PRJ");
    EXPECT_EQ(AdvanceFileName("NAME9"), "NAMF0");
    EXPECT_EQ(AdvanceFileName(".PRJ"), "");
}

// Folder keeps everything up to and including the last ':', '\' or '/', and Name keeps the rest.
TEST(UtilFileNames, SplitPathAcceptsEverySeparator) {
    struct Case {
        const char* in;
        const char* folder;
        const char* name;
    } cases[] = {
        {"C:FILE.LBF", "C:", "FILE.LBF"},
        {"C:\\RidgelineApp\\LBF\\CAM.LBF", "C:\\RidgelineApp\\LBF\\", "CAM.LBF"},
        {"/home/u/RidgelineApp/LBF/cam.LBF", "/home/u/RidgelineApp/LBF/", "cam.LBF"},
        {"cam.LBF", "", "cam.LBF"},
        {"dir/", "dir/", ""},
    };
    for (const auto& c : cases) {
        auto p = SplitPathFromFileName(c.in);
        EXPECT_EQ(p.Folder, c.folder) << c.in;
        EXPECT_EQ(p.Name, c.name) << c.in;
    }
    auto e = SplitOffFileExt("a.b.LBF");
    EXPECT_EQ(e.Base, "a.b");
    EXPECT_EQ(e.Ext, "LBF");
    e = SplitOffFileExt("noext");
    EXPECT_EQ(e.Base, "noext");
    EXPECT_EQ(e.Ext, "");
    EXPECT_TRUE(FindDoubleDot("a.b.c"));
    EXPECT_FALSE(FindDoubleDot("a.b"));
    EXPECT_EQ(NativePath("C:\\RidgelineApp\\LBF\\X.LBF"), "/RidgelineApp/LBF/X.LBF");
    EXPECT_EQ(ProgramRelativeName("/opt/rl/RdglEN.hlp", "/opt/rl/"), "RdglEN.hlp");
    EXPECT_EQ(ProgramRelativeName("/tmp/RdglEN.hlp", "/opt/rl/"), "/tmp/RdglEN.hlp");
}

TEST(UtilFileNames, ListsWritesAndDeletesFiles) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("rl_fn_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub.LBF");
    for (const char* n : {"b.LBF", "A.lbf", "c.txt", "C2.LBF"}) std::ofstream(dir / n) << "x";
    auto names = dirLister((dir / "*.LBF").string(), true);
    // Matching and ordering ignore case, and the directory sub.LBF matches the pattern but is left
    // out.
    EXPECT_EQ(names, (std::vector<std::string>{"A.lbf", "b.LBF", "C2.LBF"}));  // folders are not files
    EXPECT_TRUE(FileExists((dir / "c.txt").string()));
    EXPECT_FALSE(FileExists((dir / "sub.LBF").string()));

    std::string txt = (dir / "out.txt").string();
    // The text is written byte for byte: no line ending is added or translated.
    ASSERT_TRUE(WriteTextFile(txt, "line\r\nno end"));
    std::ifstream in(txt, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, "line\r\nno end");
    DeleteFile(txt);
    EXPECT_FALSE(FileExists(txt));
    DeleteFile(txt);  // a second delete is ignored
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ridgeline
