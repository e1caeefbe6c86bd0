// libFuzzer target for the lobe data file readers: the input is written to a scratch file and read
// by every reader (header, table, listing, each lobe, the setup read). The in-memory image must also
// serialize back to a file that parses to the same bytes, and survive an upgrade to version I.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "lobe/cam_lobe.h"
#include "storage/lbf_upgrade.h"
#include "storage/lobe_data_file.h"

namespace {

using namespace ridgeline;

const std::string& ScratchPath() {
    static const std::string path = [] {
        const char* shm = "/dev/shm";
        const std::string folder = ::access(shm, W_OK) == 0 ? shm : "/tmp";
        return folder + "/fuzz_lbf_" + std::to_string(::getpid()) + ".LBF";
    }();
    return path;
}

void WriteInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream out(ScratchPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void CheckImage(std::span<const std::uint8_t> bytes) {
    LbfImage image;
    if (LbfImage::Parse(bytes, true, image) != kLbfOk) return;
    const auto once = image.Serialize();
    LbfImage again;
    if (LbfImage::Parse(once, true, again) != kLbfOk || again.Serialize() != once) std::abort();
    UpgradeToCurrentVersion(again);
    const auto upgraded = again.Serialize();
    LbfImage third;
    if (LbfImage::Parse(upgraded, true, third) != kLbfOk || third.Header.Version != kLbfCurrentVersion ||
        third.Entries.size() != image.Entries.size())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = ScratchPath();
    WriteInput(data, size);

    LbfImage head;
    const int flag = C2HeadRead(path, head);
    if (size == 0) return 0;  // the empty file has been deleted

    std::vector<LobeDescription> list;
    C2DataDescriptionRead(path, list, true);
    std::vector<ContentsEntry> table;
    float adj = 0;
    C2ContentsTableRW(path, table, kTableRevise, adj);
    C2FileIsChangeable(path);

    if (flag == kLbfOk) {
        for (const ContentsEntry& e : head.Entries) {
            CamLobe lobe;
            C2DataRead(lobe, path, e.ShaftNumber, e.LobeNumber);
            MeasurementSetup setup;
            std::array<ValveTrainAdj, 2> vts;
            CurveGrid raw;
            ContentsEntry entry = e;
            C2Read(path, setup, vts, raw, entry);
        }
    }
    CheckImage({data, size});
    return 0;
}
