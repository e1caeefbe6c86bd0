// The lobe library over lobe data files of cosine lobes whose figures are known in closed form:
// figures and signatures, incremental indexing, bad files, schema versions, search and shape
// similarity.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "library/lobe_library.h"
#include "storage/lobe_data_file.h"
#include "support/lobe_fixtures.h"
#include "support/scratch_dir.h"
#include "support/shaft_test_files.h"

namespace ridgeline {
namespace {

namespace fs = std::filesystem;
using testing::ShaftFileLobe;

// Crank degrees between the crossings of `h` on a cosine lobe of half width w and peak p.
double CosineDuration(double w, double p, double h) {
    return 2 * 2 * w / testing::kPiExact * std::acos(2 * h / p - 1);
}

// A lobe with a quicker opening than closing flank, so a turned copy is told from a mirrored one.
std::function<double(double)> Asymmetric(double height, double open, double close, double peakDeg = 0) {
    return [=](double deg) { return testing::LobeLift(deg, peakDeg, height, open, close); };
}

// Repeatable lift noise of about `amplitude` (a fixed sum of incommensurate sines).
std::function<double(double)> WithNoise(std::function<double(double)> lift, double amplitude) {
    return [=](double deg) {
        return lift(deg) + amplitude * (std::sin(deg * 7.31) + std::sin(deg * 13.7 + 1) + std::sin(deg * 29.3 + 2)) / 3;
    };
}

struct LibraryFolder {
    testing::ScratchDir dir;
    std::string lbf = dir.Path("LBF");
    std::string db = dir.Path("Library.sqlite");

    LibraryFolder() { fs::create_directories(lbf); }
    std::string File(const std::string& name) const { return (fs::path(lbf) / name).string(); }
    void Write(const std::string& name, const std::vector<ShaftFileLobe>& lobes) const {
        ASSERT_EQ(testing::WriteShaftFile(File(name), testing::FourCylinderEngine(), lobes), kLbfOk);
    }
    std::unique_ptr<LobeLibrary> Open() const {
        std::string error;
        auto lib = LobeLibrary::Open(db, true, error);
        EXPECT_TRUE(lib) << error;
        return lib;
    }
};

const LibraryLobe* FindLobe(const LobeLibrary& lib, const std::string& path, int lobe) {
    return lib.Find(path, 1, lobe);
}

TEST(LobeLibrary, IndexesTheFiguresOfEveryLobe) {
    LibraryFolder folder;
    folder.Write("A.LBF", {{1, 1, 53, testing::CosineBump(0.40, 60)}, {1, -1, -57, testing::CosineBump(0.38, 64)},
                           {1, 2, 53, testing::CosineBump(0.15, 50)}});
    auto lib = folder.Open();
    const IndexReport report = lib->Index({folder.lbf});
    EXPECT_EQ(report.FilesRead, 1);
    EXPECT_EQ(report.LobesIndexed, 3);
    EXPECT_TRUE(report.Skipped.empty());
    ASSERT_EQ(lib->Lobes().size(), 3u);

    const LibraryLobe* i1 = FindLobe(*lib, folder.File("A.LBF"), 1);
    const LibraryLobe* e1 = FindLobe(*lib, folder.File("A.LBF"), -1);
    const LibraryLobe* i2 = FindLobe(*lib, folder.File("A.LBF"), 2);
    ASSERT_TRUE(i1 && e1 && i2);
    EXPECT_EQ(i1->Kind, LobeKind::Intake);
    EXPECT_EQ(e1->Kind, LobeKind::Exhaust);
    EXPECT_EQ(i1->SetupName, "Four");
    EXPECT_EQ(i1->Measured.size(), 16u);  // "YYYY-MM-DD HH:MM"
    EXPECT_NEAR(i1->Figure(LibraryFigure::MaxCamLift), 0.40, 1e-5);
    EXPECT_NEAR(i1->Figure(LibraryFigure::MaxValveLift), 0.40, 1e-5);  // rocker ratio 1
    EXPECT_NEAR(i1->Figure(LibraryFigure::RockerRatio), 1, 1e-6);
    const std::pair<LibraryFigure, double> heights[] = {
        {LibraryFigure::Duration006, 0.006}, {LibraryFigure::Duration050, 0.050}, {LibraryFigure::Duration200, 0.200}};
    // Crossings are interpolated linearly between whole degrees; on the flat foot of a flank (at
    // 0.006 inch) the chord of the curve misses by up to about 0.03 cam degrees a side.
    for (const auto& [figure, h] : heights) {
        EXPECT_NEAR(i1->Figure(figure), CosineDuration(60, 0.40, h), 0.12) << h;
        EXPECT_NEAR(e1->Figure(figure), CosineDuration(64, 0.38, h), 0.12) << h;
    }
    // A lobe of 0.15 inch never reaches 0.200; I2 has no exhaust mate, so no LSA either.
    EXPECT_TRUE(std::isnan(i2->Figure(LibraryFigure::Duration200)));
    EXPECT_TRUE(std::isnan(i2->Figure(LibraryFigure::Lsa)));
    // Centerlines 106 and -114 crank degrees: LSA (106 + 114) / 4 = 110 cam degrees.
    EXPECT_NEAR(i1->Figure(LibraryFigure::Centerline), 106, 0.01);
    EXPECT_NEAR(i1->Figure(LibraryFigure::Lsa), 110, 0.01);
    EXPECT_NEAR(e1->Figure(LibraryFigure::Lsa), 110, 0.01);

    // The signature is the cosine bump centred and scaled to 1: (1 + cos(pi x / w)) / 2 inside +-w.
    for (int i = 0; i < kSignatureLength; ++i) {
        const double x = -180 + i * kSignatureStep;
        const double expected = std::abs(x) < 60 ? (1 + std::cos(testing::kPiExact * x / 60)) / 2 : 0;
        EXPECT_NEAR(i1->Signature[static_cast<std::size_t>(i)], expected, 0.01) << x;
    }
}

TEST(LobeLibrary, SimilarFindsTheSameShapeBeforeAnotherDurationAndKeepsKindsApart) {
    LibraryFolder folder;
    const auto shape = Asymmetric(0.32, 55, 70);
    folder.Write("MASTER.LBF", {{1, 1, 53, shape}, {1, -1, -57, Asymmetric(0.30, 60, 60)}});
    folder.Write("OTHERS.LBF", {
                                   {1, 1, 50, Asymmetric(0.32, 55, 70, 7.3)},       // the same, turned
                                   {1, 2, 53, WithNoise(shape, 0.0008)},           // the same, noisy
                                   {1, 3, 53, Asymmetric(0.32, 60, 76)},           // 9 % longer
                                   {1, 4, 53, Asymmetric(0.41, 55, 70)},           // the same, more lift
                                   {1, -3, -57, Asymmetric(0.32, 55, 70)},         // the same, an exhaust
                               });
    auto lib = folder.Open();
    lib->Index({folder.lbf});
    const LibraryLobe* target = FindLobe(*lib, folder.File("MASTER.LBF"), 1);
    ASSERT_TRUE(target);

    const std::vector<SimilarLobe> near = lib->Similar(*target, SimilarOptions{});
    ASSERT_EQ(near.size(), 5u);  // the five intakes, no exhaust
    const auto at = [&](std::size_t k) { return &lib->Lobes()[near[k].Index]; };
    EXPECT_EQ(at(0), target);
    EXPECT_EQ(near[0].Distance, 0);
    for (const SimilarLobe& s : near) EXPECT_EQ(lib->Lobes()[s.Index].Kind, LobeKind::Intake);
    const auto rank = [&](const std::string& file, int lobe) {
        for (std::size_t k = 0; k < near.size(); ++k)
            if (at(k)->File == folder.File(file) && at(k)->Lobe == lobe) return static_cast<int>(k);
        return -1;
    };
    const int longer = rank("OTHERS.LBF", 3);
    EXPECT_EQ(longer, 4);
    for (int same : {rank("OTHERS.LBF", 1), rank("OTHERS.LBF", 2), rank("OTHERS.LBF", 4)}) EXPECT_LT(same, longer);
    EXPECT_LT(near[1].Distance, 0.01);
    EXPECT_GT(near[4].Distance, 3 * near[3].Distance);

    // Lift counts only with the figure weight: then the taller copy falls behind the turned one.
    SimilarOptions weighted;
    weighted.FigureWeight = 1;
    const auto byFigures = lib->Similar(*target, weighted);
    const auto indexOf = [&](const std::vector<SimilarLobe>& list, int lobe) {
        for (std::size_t k = 0; k < list.size(); ++k)
            if (lib->Lobes()[list[k].Index].File == folder.File("OTHERS.LBF") &&
                lib->Lobes()[list[k].Index].Lobe == lobe)
                return static_cast<int>(k);
        return -1;
    };
    EXPECT_GT(indexOf(byFigures, 4), indexOf(byFigures, 1));

    // Asked for any kind, the exhaust of the same shape comes near the top; Top limits the list.
    SimilarOptions any;
    any.AnyKind = true;
    any.Top = 3;
    const auto mixed = lib->Similar(*target, any);
    ASSERT_EQ(mixed.size(), 3u);
    bool exhaustAmongThem = false;
    for (const SimilarLobe& s : mixed) exhaustAmongThem |= lib->Lobes()[s.Index].Lobe == -3;
    EXPECT_TRUE(exhaustAmongThem);
}

TEST(LobeLibrary, ReindexReadsOnlyWhatChangedAndForgetsRemovedFiles) {
    LibraryFolder folder;
    fs::create_directories(folder.lbf + "/customer/2024");
    folder.Write("A.LBF", {{1, 1, 53, testing::CosineBump(0.40, 60)}, {1, -1, -57, testing::CosineBump(0.38, 64)}});
    folder.Write("customer/2024/B.lbf", {{1, 1, 53, testing::CosineBump(0.30, 60)}});
    {
        auto lib = folder.Open();
        const IndexReport first = lib->Index({folder.lbf});
        EXPECT_EQ(first.FilesRead, 2);
        EXPECT_EQ(lib->Lobes().size(), 3u);
    }
    auto lib = folder.Open();  // what was indexed is kept in the file
    EXPECT_EQ(lib->Lobes().size(), 3u);
    const IndexReport again = lib->Index({folder.lbf});
    EXPECT_EQ(again.FilesRead, 0);
    EXPECT_EQ(again.FilesUnchanged, 2);
    EXPECT_EQ(lib->Lobes().size(), 3u);

    // A changed file is read again and its lobes replaced; a removed one leaves.
    folder.Write("customer/2024/B.lbf", {{1, 2, 53, testing::CosineBump(0.35, 60)}});
    fs::last_write_time(folder.File("customer/2024/B.lbf"), fs::file_time_type::clock::now() + std::chrono::seconds(5));
    fs::remove(folder.File("A.LBF"));
    const IndexReport changed = lib->Index({folder.lbf});
    EXPECT_EQ(changed.FilesRead, 1);
    EXPECT_EQ(changed.FilesRemoved, 1);
    ASSERT_EQ(lib->Lobes().size(), 2u);
    for (const LibraryLobe& l : lib->Lobes()) EXPECT_EQ(l.File, folder.File("customer/2024/B.lbf"));

    // Indexing another folder leaves the files of this one alone.
    testing::ScratchDir elsewhere;
    const IndexReport other = lib->Index({elsewhere.Root().string()});
    EXPECT_EQ(other.FilesRemoved, 0);
    EXPECT_EQ(lib->Lobes().size(), 2u);
}

TEST(LobeLibrary, UnreadableFilesAreNamedAndIndexingGoesOn) {
    LibraryFolder folder;
    folder.Write("GOOD.LBF", {{1, 1, 53, testing::CosineBump(0.40, 60)}});
    std::ofstream(folder.File("TEXT.LBF")) << std::string(4000, 'x');
    std::ofstream(folder.File("EMPTY.LBF")).flush();
    std::ofstream(folder.File("NOTES.TXT")) << "not a lobe file";
    auto lib = folder.Open();
    const IndexReport report = lib->Index({folder.lbf, folder.dir.Path("NO-SUCH-FOLDER")});
    EXPECT_EQ(lib->Lobes().size(), 1u);
    std::set<std::string> named;
    for (const SkippedFile& s : report.Skipped) {
        named.insert(s.Path);
        EXPECT_FALSE(s.Reason.empty());
    }
    EXPECT_EQ(named, (std::set<std::string>{folder.File("TEXT.LBF"), folder.File("EMPTY.LBF"),
                                            folder.dir.Path("NO-SUCH-FOLDER")}));
    EXPECT_TRUE(fs::exists(folder.File("EMPTY.LBF")));  // indexing never deletes a file

    // A file that was good and turns bad leaves the library.
    std::ofstream(folder.File("GOOD.LBF"), std::ios::trunc) << std::string(5000, 'y');
    const IndexReport later = lib->Index({folder.lbf});
    EXPECT_TRUE(lib->Lobes().empty());
    EXPECT_EQ(later.Skipped.size(), 3u);
}

TEST(LobeLibrary, AnEmptyFolderGivesAnEmptyLibrary) {
    LibraryFolder folder;
    auto lib = folder.Open();
    const IndexReport report = lib->Index({folder.lbf});
    EXPECT_EQ(report.FilesRead + report.FilesUnchanged + report.FilesRemoved, 0);
    EXPECT_TRUE(report.Skipped.empty());
    EXPECT_TRUE(lib->Lobes().empty());
    EXPECT_TRUE(fs::exists(folder.db));
}

TEST(LobeLibrary, RefusesANewerSchemaAndFilesThatAreNoLibrary) {
    LibraryFolder folder;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(folder.db.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE later (x); PRAGMA user_version = 7;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::string error;
    EXPECT_FALSE(LobeLibrary::Open(folder.db, true, error));
    EXPECT_NE(error.find("schema version 7"), std::string::npos) << error;
    EXPECT_NE(error.find("version 1"), std::string::npos) << error;

    const std::string text = folder.dir.Path("text.sqlite");
    std::ofstream(text) << std::string(3000, 'z');
    EXPECT_FALSE(LobeLibrary::Open(text, true, error));
    EXPECT_NE(error.find("not a lobe library"), std::string::npos) << error;

    EXPECT_FALSE(LobeLibrary::Open(folder.dir.Path("none.sqlite"), false, error));
    EXPECT_NE(error.find("no lobe library"), std::string::npos) << error;

    // Version 0 (a new file) is brought to the current version step by step.
    const std::string fresh = folder.dir.Path("fresh.sqlite");
    EXPECT_TRUE(LobeLibrary::Open(fresh, true, error));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(fresh.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), kLibrarySchemaVersion);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST(LobeLibrary, SearchFiltersByRangesKindAndTextAndSortsByAnyFigure) {
    LibraryFolder folder;
    folder.Write("CUSTOMER-A.LBF", {{1, 1, 53, testing::CosineBump(0.40, 60)},
                                    {1, 2, 53, testing::CosineBump(0.15, 50)},
                                    {1, -1, -57, testing::CosineBump(0.38, 64)}});
    folder.Write("CUSTOMER-B.LBF", {{1, 1, 53, testing::CosineBump(0.30, 70)}});
    auto lib = folder.Open();
    lib->Index({folder.lbf});
    const auto lobesOf = [&](const std::vector<std::size_t>& hits) {
        std::vector<std::pair<std::string, int>> out;
        for (std::size_t i : hits)
            out.emplace_back(fs::path(lib->Lobes()[i].File).filename().string(), lib->Lobes()[i].Lobe);
        return out;
    };
    using Hits = std::vector<std::pair<std::string, int>>;

    LibraryQuery intakes;
    intakes.Kind = LobeKind::Intake;
    intakes.Sort = *LibrarySortFromKey("max_cam_lift");
    intakes.Sort.Descending = true;
    EXPECT_EQ(lobesOf(lib->Search(intakes)),
              (Hits{{"CUSTOMER-A.LBF", 1}, {"CUSTOMER-B.LBF", 1}, {"CUSTOMER-A.LBF", 2}}));

    // Duration at 0.050 between 180 and 200 crank degrees: the lobes of half width 60 and 64
    // (184.8 and 193.5), not 70 (205.0) nor the small one (121.6).
    LibraryQuery range;
    range.Ranges.push_back({LibraryFigure::Duration050, 180, 200});
    range.Sort = *LibrarySortFromKey("duration_050");
    EXPECT_EQ(lobesOf(lib->Search(range)), (Hits{{"CUSTOMER-A.LBF", 1}, {"CUSTOMER-A.LBF", -1}}));

    LibraryQuery text;
    text.Text = "customer-b";
    EXPECT_EQ(lobesOf(lib->Search(text)), (Hits{{"CUSTOMER-B.LBF", 1}}));
    text.Text = "FOUR";  // the setup's name
    EXPECT_EQ(lib->Search(text).size(), 4u);

    // Lobes without the sort figure come last either way.
    LibraryQuery lsa;
    lsa.Sort = *LibrarySortFromKey("lsa");
    lsa.Sort.Descending = true;
    const Hits byLsa = lobesOf(lib->Search(lsa));
    ASSERT_EQ(byLsa.size(), 4u);
    EXPECT_EQ(std::set(byLsa.begin(), byLsa.begin() + 2), (std::set<std::pair<std::string, int>>{
                                                               {"CUSTOMER-A.LBF", 1}, {"CUSTOMER-A.LBF", -1}}));
    EXPECT_FALSE(LibrarySortFromKey("colour"));
}

}  // namespace
}  // namespace ridgeline
