/*
 * Checks how given files are sorted out. ClassifyGivenFile decides a file's kind by its content
 * signature first and its extension second, and OrderGivenFiles sorts a list by kind.
 * ConversionBatches groups foreign files by conversion mode and folder, and OpenAllLobesOfFile
 * opens each lobe of a lobe data file into a Workspace. The fixture works in a per-process
 * temporary folder, removed after every test, and writes either plain text or real lobe data
 * files.
 */
#include "program/given_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/report_test_support.h"
#include "lobe/lbf_error.h"
#include "storage/lobe_data_file.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

using report_test::MakeLobe;
using report_test::SampleLobe;

class GivenFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test runs apart; remove_all first clears anything a
        // crashed run left behind.
        root = std::filesystem::temp_directory_path() / ("rl_given_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // The default text matches no signature, so only the extension can decide the kind.
    std::string Text(const std::string& name, const std::string& content = "not a lobe file\r\n") const {
        std::ofstream((root / name).string(), std::ios::binary) << content;
        return (root / name).string();
    }
    // Every lobe number is written to the same path, giving one file that holds several lobes.
    std::string LobeFile(const std::string& name, std::initializer_list<int> lobes) const {
        const std::string path = (root / name).string();
        for (int n : lobes) {
            SampleLobe spec;
            spec.lobeNumber = n;
            EXPECT_EQ(C2DataWrite(MakeLobe(spec), path), kLbfOk);
        }
        return path;
    }

    std::filesystem::path root;
};

TEST_F(GivenFilesTest, KindBySignatureThenByExtension) {
    struct Case {
        std::string path;
        GivenFileKind kind;
        ConversionMode mode;
        std::string listed;
    };
    using K = GivenFileKind;
    using M = ConversionMode;
    // A folder named like a lobe file must classify as Unknown, just like a missing file.
    std::filesystem::create_directories(root / "FOLDER.LBF");
    const Case cases[] = {
        // The signature wins over a name that says nothing, or something else.
        {LobeFile("measured.dat", {1}), K::LobeData, M::DrDr, ""},
        {LobeFile("renamed.prj", {1}), K::LobeData, M::DrDr, ""},
        // A damaged lobe data file is still offered to the lobe file reader, which reports it.
        {Text("damaged.lbf"), K::LobeData, M::DrDr, ""},
        {Text("LBF.PRJ", "[IDENTIFICATION]\r\n"), K::Project, M::DrDr, ""},
        {Text("engine.Cdf",
              "C2cdf\x1e"
              "C"),
         K::Setup, M::DrDr, ""},
        {Text("ONE.s96"), K::Foreign, M::S96, "ONE.s96"},
        {Text("CAM.P3"), K::Foreign, M::Contour, "CAM.P3"},
        {Text("PAIR.c12"), K::Foreign, M::DrDr, "PAIR.c12"},
        {Text("PAIR.C13"), K::Unknown, M::DrDr, ""},
        {Text("CAM7.S01"), K::Foreign, M::Tracer, "CAM7"},
        {Text("CAM7.ang"), K::Foreign, M::Tracer, "CAM7"},
        {Text("A-I1.txt"), K::Foreign, M::Quillon, "A-I1.txt"},
        {Text("README"), K::Unknown, M::DrDr, ""},
        {Text("notes.doc"), K::Unknown, M::DrDr, ""},
        {(root / "missing.LBF").string(), K::Unknown, M::DrDr, ""},
        {(root / "FOLDER.LBF").string(), K::Unknown, M::DrDr, ""},
    };
    // Mode and ListedName are checked only for foreign files; Tracer files are listed by their
    // shared stem, CAM7, not by file name.
    for (const Case& c : cases) {
        const GivenFile g = ClassifyGivenFile(c.path);
        EXPECT_EQ(g.Path, c.path);
        EXPECT_EQ(g.Kind, c.kind) << c.path;
        if (c.kind == K::Foreign) {
            EXPECT_EQ(g.Mode, c.mode) << c.path;
            EXPECT_EQ(g.ListedName, c.listed) << c.path;
        }
    }
}

TEST_F(GivenFilesTest, ProjectsFirstThenSetupsLobeFilesAndConversionsEachInTheirGivenOrder) {
    const std::string a = LobeFile("A.LBF", {1}), b = LobeFile("B.LBF", {1});
    const std::string prj = Text("X.PRJ"), cdf = Text("X.CDF"), s96 = Text("X.S96"), junk = Text("X.doc");
    // Expected: project, setup, lobe files, the foreign file, then the unknown one, with b kept
    // before a as given.
    const std::vector<GivenFile> files = OrderGivenFiles({junk, b, s96, prj, a, cdf});
    std::vector<std::string> order;
    for (const GivenFile& f : files) order.push_back(f.Path);
    EXPECT_EQ(order, (std::vector<std::string>{prj, cdf, b, a, s96, junk}));
}

TEST_F(GivenFilesTest, ForeignFilesGoToTheirConversionTogetherPerFolder) {
    std::filesystem::create_directories(root / "OTHER");
    const std::string q1 = Text("A-I1.txt"), q2 = Text("A-E1.txt"), s1 = Text("CAM7.S01"),
                      s2 = Text("CAM7.S02");
    const std::string ang = Text("CAM7.ANG"), far = Text("OTHER/B-I1.txt"), lbf = LobeFile("X.LBF", {1});
    // The two Quillon files in root form one batch, the three CAM7 files one Tracer batch under a
    // single name, and the Quillon file in OTHER its own batch; the lobe file is in none.
    const std::vector<ConversionBatch> batches =
        ConversionBatches(OrderGivenFiles({q1, s1, lbf, far, s2, q2, ang}));
    ASSERT_EQ(batches.size(), 3u);
    const std::string folder = root.string() + "/";
    EXPECT_EQ(batches[0].Mode, ConversionMode::Quillon);
    EXPECT_EQ(batches[0].Folder, folder);
    EXPECT_EQ(batches[0].Names, (std::vector<std::string>{"A-I1.txt", "A-E1.txt"}));
    EXPECT_EQ(batches[1].Mode, ConversionMode::Tracer);
    EXPECT_EQ(batches[1].Names, std::vector<std::string>{"CAM7"});
    EXPECT_EQ(batches[2].Mode, ConversionMode::Quillon);
    EXPECT_EQ(batches[2].Folder, folder + "OTHER/");
    EXPECT_EQ(batches[2].Names, std::vector<std::string>{"B-I1.txt"});
}

TEST_F(GivenFilesTest, EveryLobeOfTheFileOpensOnceAndTheLastOneIsHighlighted) {
    // Lobe -1 is already open, so only 1 and -203 are new: the return is 2, they follow the
    // existing row in file order, and the last one is highlighted.
    const std::string path = LobeFile("CAM.LBF", {1, -1, -203});
    Workspace ws;
    ASSERT_EQ(ws.LoadLBFFile(path, 1, -1), kLbfOk);
    EXPECT_EQ(OpenAllLobesOfFile(ws, path), 2);
    ASSERT_EQ(ws.Count(), 3);
    std::vector<int> numbers;
    for (int row = 1; row <= ws.Count(); ++row) numbers.push_back(ws.Lobe(row).LobeNumber);
    EXPECT_EQ(numbers, (std::vector<int>{-1, 1, -203}));
    EXPECT_EQ(ws.Highlighted(), 3);
    // Given again, nothing new opens; an unreadable file is told apart from that.
    EXPECT_EQ(OpenAllLobesOfFile(ws, path), 0);
    // 0 means nothing new, while -1 marks a file that can't be read, whether its content is bad or
    // it is missing.
    EXPECT_EQ(OpenAllLobesOfFile(ws, Text("BAD.LBF")), -1);
    EXPECT_EQ(OpenAllLobesOfFile(ws, (root / "GONE.LBF").string()), -1);
    EXPECT_EQ(ws.Count(), 3);
}

}  // namespace
}  // namespace ridgeline
