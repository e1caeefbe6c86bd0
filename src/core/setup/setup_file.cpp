/*
 * Turns a MeasurementSetup and its two valve-train records into the .CDF byte layout and back, and
 * reads or writes such a file on disk. EncodeSetupFile always writes version C. DecodeSetupFile
 * checks magic, version and length, reads into a copy and commits both records only after every
 * read succeeds. The measuring order is kept in a separate table of shaft x 256 + slot entries,
 * which OrderTable builds and ApplyOrderTable reads back. CdfRW adds the file access and reports
 * failure as true.
 */
#include "setup/setup_file.h"

#include <algorithm>

#include "util/byte_cursor.h"
#include "util/error_trace.h"
#include "util/file_io.h"
#include "util/file_names.h"
#include "util/text.h"

namespace ridgeline {
namespace {

// Five letters and the 0x1E byte; the version letter follows at offset 6.
constexpr std::string_view kMagic = "C2cdf\x1E";
constexpr std::size_t kNameBytes = 30;
constexpr std::size_t kShaftNameBytes = 12;
constexpr std::size_t kPositions = 16;
// Where the slot codes end: 337 + 560.
constexpr std::size_t kOrderTableOffset = 897;

std::size_t ContentLength(char version) {
    switch (version) {
        case 'A': return kCdfLengthA;
        case 'B': return kCdfLengthB;
        // Only 'C' reaches here, since DecodeSetupFile rejects any other letter before this is
        // called.
        default: return kCdfLengthC;
    }
}

int OrderEntries(char version) { return version == 'C' ? kCdfOrderEntriesC : kCdfOrderEntriesAB; }

// Shafts whose slots take part in the measuring order: those in use, never more than the record has.
int ShaftsInUse(const MeasurementSetup& s) { return std::clamp<int>(s.CamCount, 0, kShaftCount); }

std::int16_t PackSlot(const LobeSlot& slot) {
    // Masked so that an out-of-range cylinder or letter cannot spill into the kind's bits.
    return PackSlotCode(slot.Kind & 0xFF, slot.ValveLetter & 3, slot.Cylinder & 31);
}

// Entry k-1 holds shaft x 256 + slot of the slot measured k-th; of two slots with one order
// number the one met last (shaft by shaft, slot by slot) stays.
std::vector<std::int16_t> OrderTable(const MeasurementSetup& s, int entries) {
    std::vector<std::int16_t> table(static_cast<std::size_t>(entries), 0);
    for (int shaft = 1; shaft <= ShaftsInUse(s); ++shaft) {
        for (int slot = 1; slot <= kSlotsPerShaft; ++slot) {
            const LobeSlot& ls = s.Shaft(shaft).Slot(slot);
            // Slots after the first empty one are never entered, even when they carry an order
            // number.
            if (ls.Kind == 0) break;  // the shaft ends here
            // Order numbers outside 1..entries are dropped; shaft 2 slot 5 with order 3 puts 517
            // into entry 2.
            if (ls.MeasureOrder >= 1 && ls.MeasureOrder <= entries)
                table[static_cast<std::size_t>(ls.MeasureOrder - 1)] = static_cast<std::int16_t>(shaft * 256 + slot);
        }
    }
    return table;
}

void ApplyOrderTable(MeasurementSetup& s, const std::vector<std::int16_t>& table) {
    for (std::size_t k = 0; k < table.size(); ++k) {
        int c = table[k];
        if (c == 0) continue;
        // Reverses OrderTable, so 517 gives shaft 2, slot 5. A later entry that names the same
        // slot overwrites the earlier order number.
        int shaft = c / 256;
        int slot = c & 255;
        if (shaft < 1 || shaft > ShaftsInUse(s) || slot < 1 || slot > kSlotsPerShaft) continue;
        s.Shaft(shaft).Slot(slot).MeasureOrder = static_cast<std::int16_t>(k + 1);
    }
}

// The Boolean -1 read from TestLocation or RotaryOnCrank becomes 1.
std::int16_t EngineAsOne(std::int16_t v) { return v == -1 ? std::int16_t{1} : v; }

}  // namespace

std::vector<std::uint8_t> EncodeSetupFile(const MeasurementSetup& s, const ValveTrainPair& vt) {
    std::vector<std::uint8_t> out;
    // Version C content plus the trailing zero comes to 1554 bytes.
    out.reserve(kCdfLengthC + 1);
    ByteWriter w(out);
    w.Text(kMagic, kMagic.size());
    w.U8('C');
    w.Text(s.Name, kNameBytes, '\0');
    w.I16(s.TestLocation);
    w.I16(s.RotaryOnCrank);
    w.Bool16(s.LinearOnValve);
    w.I16(s.MotionFlags);
    w.I16(s.CamCount);
    w.I16(s.CylinderCount);
    w.I16(s.IntakeValves);
    w.I16(s.ExhaustValves);
    // Unlike LinearOnValve, this flag is written as 1 or 0 rather than the Boolean -1.
    w.I16(s.VBlock ? 1 : 0);
    w.I16(s.ValveLayout);
    w.F32(s.CamAdvance);
    w.F32(s.PistonAngle);
    for (const ShaftDef& shaft : s.Shafts) w.Text(shaft.Name, kShaftNameBytes, '\0');
    for (std::size_t e = 0; e < s.Lash.size(); ++e) {
        w.F32(s.Lash[e]);
        w.F32(s.RockerRatio[e]);
    }
    for (float a : s.BoreAngles) w.F32(a);
    for (std::size_t p = 0; p < kPositions; ++p) {
        w.I16(s.CylinderMap[p]);
        w.I16(s.FiringOrder[p]);
        w.F32(s.CrankAngles[p]);
    }
    // Slot first, matching the layout, so slot 1 of all four shafts comes first.
    for (int slot = 1; slot <= kSlotsPerShaft; ++slot)
        for (int shaft = 1; shaft <= kShaftCount; ++shaft) w.I16(PackSlot(s.Shaft(shaft).Slot(slot)));
    // Always the 280 entries of version C, which puts the valve-train records at 1457.
    for (std::int16_t entry : OrderTable(s, kCdfOrderEntriesC)) w.I16(entry);
    vt[0].Pack(w);
    vt[1].Pack(w);
    w.U8(0);
    return out;
}

bool DecodeSetupFile(std::span<const std::uint8_t> bytes, MeasurementSetup& setup, ValveTrainPair& valveTrain) {
    // Too short to hold the magic and the version letter.
    if (bytes.size() < kMagic.size() + 1) return false;
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) return false;
    const char version = static_cast<char>(bytes[kMagic.size()]);
    if (version != 'A' && version != 'B' && version != 'C') return false;
    // Only the version's content length is required, so the trailing zero may be missing.
    if (bytes.size() < ContentLength(version)) return false;

    ByteReader r(bytes, kMagic.size() + 1);
    MeasurementSetup s = setup;  // KeyRefLobe stays as it was
    s.Name = QPTrim(r.Text(kNameBytes));
    s.TestLocation = EngineAsOne(r.I16());
    s.RotaryOnCrank = EngineAsOne(r.I16());
    s.LinearOnValve = r.Bool16();
    s.MotionFlags = r.I16();
    s.CamCount = r.I16();
    s.CylinderCount = r.I16();
    s.IntakeValves = r.I16();
    s.ExhaustValves = r.I16();
    s.VBlock = r.Bool16();
    s.ValveLayout = r.I16();
    s.CamAdvance = r.F32();
    s.PistonAngle = r.F32();
    for (ShaftDef& shaft : s.Shafts) shaft.Name = QPTrim(r.Text(kShaftNameBytes));
    for (std::size_t e = 0; e < s.Lash.size(); ++e) {
        s.Lash[e] = r.F32();
        s.RockerRatio[e] = r.F32();
    }
    for (float& a : s.BoreAngles) a = r.F32();
    for (std::size_t p = 0; p < kPositions; ++p) {
        s.CylinderMap[p] = r.I16();
        s.FiringOrder[p] = r.I16();
        s.CrankAngles[p] = r.F32();
    }
    for (int slot = 1; slot <= kSlotsPerShaft; ++slot)
        for (int shaft = 1; shaft <= kShaftCount; ++shaft) s.Shaft(shaft).Slot(slot) = UnpackSlotCode(r.I16());
    // Lands on 897 in every version; only the number of entries differs, 96 for A and B.
    r.Seek(kOrderTableOffset);
    std::vector<std::int16_t> order(static_cast<std::size_t>(OrderEntries(version)));
    for (std::int16_t& entry : order) entry = r.I16();
    ApplyOrderTable(s, order);
    ValveTrainPair vt = valveTrain;
    // Version A has no valve-train records, so vt keeps the caller's values.
    if (version != 'A') {
        vt[0] = ValveTrainAdj::Unpack(r);
        vt[1] = ValveTrainAdj::Unpack(r);
    }
    // Any failed read rejects the whole image, and both records stay as they were.
    if (r.Failed()) return false;
    // Both records are assigned only here, after the last check.
    setup = std::move(s);
    valveTrain = vt;
    return true;
}

bool CdfRW(const std::string& path, int direction, MeasurementSetup& setup, ValveTrainPair& valveTrain) {
    ETracker t("CdfFile", "CdfRW");
    // An empty path does nothing and returns true, the failure value.
    if (path.empty()) return true;
    const std::string native = NativePath(path);
    if (direction == kCdfWrite) return !WriteFileAtomically(native, EncodeSetupFile(setup, valveTrain));
    // Any other direction also returns failure without touching the file.
    if (direction != kCdfRead) return true;
    auto bytes = ReadWholeFile(native);
    // A file that cannot be read and an image that does not decode both count as failure.
    return !bytes || !DecodeSetupFile(*bytes, setup, valveTrain);
}

}  // namespace ridgeline
