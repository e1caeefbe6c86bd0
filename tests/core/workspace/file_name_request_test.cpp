/*
 * Tests how file kinds map to an extension, a dialog title, a save or open mode and filters. It
 * also tests how GetFileName loops over a scripted file dialog until it gets a usable answer or a
 * cancel. Each refused answer gives a message or a question through the scripted interface, and
 * the dialog is shown again. Overwriting an existing file needs a yes. The fixture makes files in
 * a scratch folder and restores the folder's permissions after each test.
 */
#include "workspace/file_name_request.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "support/scripted_ui.h"
#include "support/scratch_dir.h"
#include "support/scripted_file_dialog.h"

namespace ridgeline {
namespace {

using testing::ScriptedUi;

class FileNameRequestTest : public ::testing::Test {
protected:
    // A test may take the write permission away; the folder must stay removable.
    void TearDown() override {
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    }
    // Make writes a one-byte file, so the path exists for the overwrite and must-exist checks.
    std::string Make(const std::string& name) const {
        const std::string p = (root / name).string();
        std::ofstream(p) << "x";
        return p;
    }
    testing::ScratchDir scratch;
    const std::filesystem::path root = scratch.Root();
    testing::ScriptedFileDialog dialog;
    ScriptedUi ui;
};

TEST(FileNameKindTest, KindsGiveExtensionTitleAndMode) {
    struct Case {
        int kind;
        std::string proposed, ext, title;
        bool save, mustExist;
    };
    // The cam motion kind takes its extension from the proposal, trimmed and lowered, so X.Cmr
    // gives cmr and X.cmf gives cmf.
    const Case cases[] = {
        {kFileLobeResults, "", "LBF", "Designate a file for the results", false, false},
        {kFileReport, "", "TXT", "Designate a file for the report", true, false},
        {kFileSetupOpen, "", "CDF", "Select the Measurement Setup File", false, true},
        {kFileProjectOpen, "", "PRJ", "Select a Project File", false, true},
        {kFileDrDrC1, "", "C1", "Export Lobe as Doctor Doctor File", true, false},
        {kFileValveMotion, "", "mvl", "Export Lobe as 4stHEAD Valve Motion File", true, false},
        {kFileCamMotion, "a/b/X.Cmr ", "cmr", "Export Lobe as 4stHEAD Cam Motion File", true, false},
        {kFileCamMotion, "a/b/X.cmf", "cmf", "Export Lobe as 4stHEAD Cam Motion File", true, false},
        {kFileGraphImage, "", "BMP", "Designate a file for the graph image", true, false},
        {kFileRawData, "", "TXT", "Select the ASCII Raw Data file to read", false, true},
    };
    for (const Case& c : cases) {
        const FileNameKind k = FileNameKindOf(c.kind, c.proposed);
        EXPECT_EQ(k.DefaultExt, c.ext) << c.kind;
        EXPECT_EQ(k.Title, c.title) << c.kind;
        EXPECT_EQ(k.Save, c.save) << c.kind;
        EXPECT_EQ(k.MustExist, c.mustExist) << c.kind;
        EXPECT_FALSE(k.Filters.empty());
    }
    // The report kind's second filter matches any file.
    EXPECT_EQ(FileNameKindOf(kFileReport, "").Filters[1].Pattern, "*.*");
}

TEST(FileNameKindTest, FolderProposalOpensInTheFolder) {
    const FileNameKind k = FileNameKindOf(kFileReport, "");
    // A proposal that ends in either separator after trimming is a folder, and it opens with the
    // kind's pattern; a file proposal is only trimmed.
    EXPECT_EQ(InitialFileName(k, "  C:\\RPT\\ "), "C:\\RPT\\*.TXT");
    EXPECT_EQ(InitialFileName(k, "/data/RPT/"), "/data/RPT/*.TXT");
    EXPECT_EQ(InitialFileName(k, " /data/r.txt"), "/data/r.txt");
}

TEST_F(FileNameRequestTest, NoToOverwriteShowsTheDialogAgainAndYesAccepts) {
    const std::string existing = Make("old.txt");
    // No sends the dialog round again and Yes takes the name, so two questions, two dialog starts
    // and two beeps are expected.
    ui.answers = {Answer::No, Answer::Yes};
    const auto chosen = GetFileName(kFileReport, existing, dialog.Answering({existing, existing}), ui);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, existing);
    EXPECT_EQ(ui.questions, (std::vector<std::string>{"Over-write existing file?", "Over-write existing file?"}));
    EXPECT_EQ(dialog.starts.size(), 2u);
    EXPECT_EQ(ui.beeps, 2);
}

TEST_F(FileNameRequestTest, NewFileIsAcceptedWithoutQuestionAndCancelGivesNothing) {
    const std::string fresh = (root / "new.txt").string();
    EXPECT_EQ(GetFileName(kFileReport, "", dialog.Answering({fresh}), ui), fresh);
    // A dialog that returns nothing gives an empty result, with no question and no message.
    EXPECT_FALSE(GetFileName(kFileReport, fresh, dialog.Answering({std::nullopt}), ui));
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(ui.messages.empty());
}

// The inspection files: a name typed bare gets the kind's extension, so that the matching open
// dialog lists it again; a name with any extension, and the older kinds, are left as typed.
TEST_F(FileNameRequestTest, NewerKindsAddTheirExtension) {
    const std::string bare = (root / "SHOP").string();
    // Tolerance, batch statistics and end view files get .TOL, .csv and .png added to a bare name;
    // the report kind returns the name as typed.
    const std::pair<int, std::string> cases[] = {
        {kFileToleranceSave, bare + ".TOL"}, {kFileBatchStats, bare + ".csv"}, {kFileEndView, bare + ".png"},
        {kFileReport, bare},  // older kinds keep what the user typed
    };
    for (const auto& [kind, want] : cases) EXPECT_EQ(GetFileName(kind, "", dialog.Answering({bare}), ui), want) << kind;
    const std::string svg = (root / "view.svg").string();
    // A name that already has an extension, even one that is not the kind's default, is left as
    // typed.
    EXPECT_EQ(GetFileName(kFileEndView, "", dialog.Answering({svg}), ui), svg);
    // Adding the extension can meet an existing file: it is asked about as any other.
    Make("SHOP.TOL");
    ui.answers = {Answer::Yes};
    EXPECT_EQ(GetFileName(kFileToleranceSave, "", dialog.Answering({bare}), ui), bare + ".TOL");
    EXPECT_EQ(ui.questions, std::vector<std::string>{"Over-write existing file?"});
    // The tolerance open dialog filters on the same extension that saving adds.
    EXPECT_EQ(FileNameKindOf(kFileToleranceOpen, "").Filters[0].Pattern, "*.TOL");
}

TEST_F(FileNameRequestTest, CertificatesAskForAFolder) {
    const FileNameKind k = FileNameKindOf(kFileCertificates, "");
    // A folder kind's initial name is the folder as given, with no file pattern appended.
    EXPECT_TRUE(k.Folder);
    EXPECT_EQ(InitialFileName(k, root.string() + "/"), root.string() + "/");
    const std::string file = Make("a.txt");
    // A file given where a folder is wanted is refused with a message, and then the folder answer
    // is accepted.
    EXPECT_EQ(GetFileName(kFileCertificates, "", dialog.Answering({file, root.string()}), ui), root.string());
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Not able to use: " + file});
}

TEST_F(FileNameRequestTest, MustExistKindRefusesMissingFile) {
    const std::string missing = (root / "none.PRJ").string();
    const std::string there = Make("there.PRJ");
    EXPECT_EQ(GetFileName(kFileProjectOpen, "", dialog.Answering({missing, there}), ui), there);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Can not read a file that does not exist"});
    // The dialog's last start is the refused missing name, so the user starts again from what they
    // typed.
    EXPECT_EQ(dialog.starts.back(), missing);
}

TEST_F(FileNameRequestTest, ReadOnlyHiddenAndFolderAreNotUsable) {
    const std::string readOnly = Make("ro.s96");
    // Only read permissions are left on the file, so it cannot be written.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    // A name that starts with a dot is the hidden case here.
    const std::string hidden = Make(".hidden.s96");
    const std::string folder = root.string();
    const std::string fresh = (root / "ok.s96").string();
    EXPECT_EQ(GetFileName(kFileS96, "", dialog.Answering({readOnly, hidden, folder, fresh}), ui), fresh);
    // The read-only, hidden and folder answers each give a message and a beep before the new name
    // is taken.
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[0], "Not able to use: " + readOnly);
    EXPECT_EQ(ui.messages[2], "Not able to use: " + folder);
    EXPECT_EQ(ui.beeps, 3);
}

}  // namespace
}  // namespace ridgeline
