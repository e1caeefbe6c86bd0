/*
 * Reads and writes the head of a lobe data file: the signature test, a header whose fields grow
 * with the version letter, and the contents-table entries. Unpack checks size and signature,
 * derives the version and from it the header length, reads the fields in file order through a
 * ByteReader, then validates count and capacity before renumbering journals and handing the result
 * over. Pack writes the same fields in the same order, leaving out the radii before version 3 and
 * the per-shaft floats before 5.
 */
#include "lobe/lbf_header.h"

#include "lobe/lbf_error.h"
#include "setup/shaft_def.h"
#include "lobe/lbf_signature.h"
#include "util/byte_cursor.h"

namespace ridgeline {

namespace {

constexpr std::string_view kSignatureStart = "C2";
constexpr std::string_view kSignatureEnd = "ata\x1e";
constexpr std::size_t kVersionOffset = 7;
constexpr std::size_t kNotesOffset = 8;

}  // namespace

bool LbfSignatureValid(std::span<const std::uint8_t> b) {
    // The signature occupies bytes 0..6, so fewer than seven bytes cannot hold it, and the indexes
    // below stay in range.
    if (b.size() < kVersionOffset) return false;
    auto at = [&](std::size_t i) { return static_cast<char>(b[i]); };
    if (at(0) != kSignatureStart[0] || at(1) != kSignatureStart[1]) return false;
    // Byte 2 may be either case: both the file a measuring session is writing and the finished
    // file are valid.
    if (at(2) != 'd' && at(2) != 'D') return false;
    for (std::size_t i = 0; i < kSignatureEnd.size(); ++i)
        if (at(3 + i) != kSignatureEnd[i]) return false;
    return true;
}

void LbfHeader::Pack(ByteWriter& w) const {
    w.Text("C2", 2);
    w.U8(static_cast<std::uint8_t>(Finished ? 'D' : 'd'));
    w.Text(kSignatureEnd, kSignatureEnd.size());
    w.U8(static_cast<std::uint8_t>(VersionLetter()));
    w.Text(Notes, kNotesLength);
    Def.Pack(w);
    if (Version >= 3) {
        w.F64(FollowerRadius);
        w.F64(BaseCircleRadius);
    }
    if (Version >= 5)
        for (float v : PerShaft) w.F32(v);
    w.I16(Count);
    w.I16(Capacity);
}

int LbfHeader::Unpack(std::span<const std::uint8_t> bytes, LbfHeader& out, bool allowEmpty) {
    if (bytes.size() < static_cast<std::size_t>(kLbfMinFileSize) || !LbfSignatureValid(bytes)) return kLbfInvalid;
    LbfHeader h;
    h.Finished = bytes[2] == 'D';
    // The letter counts from '@': 'I' gives 9 and 'B' gives 2; any other byte lands outside the
    // range tested next.
    h.Version = bytes[kVersionOffset] - '@';
    // Versions after I are not ours to interpret: their layout is unknown, so they are refused
    // rather than read (and later rewritten) as if they were I.
    if (h.Version < kLbfOldestVersion || h.Version > kLbfCurrentVersion) return kLbfInvalid;
    // The header length depends on the version just read (1910 for version 9), so the fixed part
    // can only be length-checked now.
    const auto s = static_cast<std::size_t>(h.HeaderLength());
    if (bytes.size() < s) return kLbfInvalid;

    // Reading starts past the signature and version letter; the reads run without individual
    // checks until the single Failed test after the last field.
    ByteReader r(bytes, kNotesOffset);
    h.Notes = r.Text(kNotesLength);
    h.Def = CamDefHead::Unpack(r);
    if (h.Version >= 3) {
        h.FollowerRadius = r.F64();
        h.BaseCircleRadius = r.F64();
    }
    if (h.Version >= 5)
        for (float& v : h.PerShaft) v = r.F32();
    h.Count = r.I16();
    h.Capacity = r.I16();
    if (r.Failed()) return kLbfInvalid;

    // Writers pass allowEmpty to accept a file that holds no lobes yet; readers need at least one.
    const int minCount = allowEmpty ? 0 : 1;
    if (h.Count < minCount || h.Count > h.MaxLobes()) return kLbfInvalid;
    // The table must hold every entry in use, and all of it must fit the 10310-byte head read.
    if (h.Capacity < 1 || h.Capacity < h.Count || h.Capacity > kLbfFullCapacity) return kLbfInvalid;

    // Renumbering and the assignment come only after every check passes, so a refused header
    // leaves `out` as it was.
    RenumberJournals(h.Def);
    out = std::move(h);
    return kLbfOk;
}

void RenumberJournals(CamDefHead& def) {
    for (int shaft = 1; shaft <= kShaftCount; ++shaft) {
        // The counter restarts for each shaft, so the first journal of every shaft becomes 1.
        int journal = 0;
        for (int slot = 1; slot <= kSlotsPerShaft; ++slot) {
            std::int16_t& code = def.SlotCode(shaft, slot);
            // code / 256 is the slot kind; slots of other kinds keep their codes.
            if (code / 256 == static_cast<int>(SlotKind::Journal))
                code = PackSlotCode(static_cast<int>(SlotKind::Journal), 0, ++journal);
        }
    }
}

void ContentsEntry::Pack(ByteWriter& w, int entrySize) const {
    w.I16(ShaftNumber);
    w.I16(LobeNumber);
    for (float v : {MeasuredCL, BCRunout, Lash, RockerRatio}) w.F32(v);
    w.I16(RawOpenDeg);
    w.I16(RawCloseDeg);
    w.I16(Smoothing);
    // The fields above fill 26 bytes; this float brings the entry to 30.
    if (entrySize >= 30) w.F32(CamCenterLine);
}

ContentsEntry ContentsEntry::Unpack(ByteReader& r, int entrySize) {
    ContentsEntry e;
    e.ShaftNumber = r.I16();
    e.LobeNumber = r.I16();
    for (float* v : {&e.MeasuredCL, &e.BCRunout, &e.Lash, &e.RockerRatio}) *v = r.F32();
    e.RawOpenDeg = r.I16();
    e.RawCloseDeg = r.I16();
    e.Smoothing = r.I16();
    // A 26-byte entry stores no centerline, so it is derived: MeasuredCL 54.5 gives 109.
    e.CamCenterLine = entrySize >= 30 ? r.F32() : 2 * e.MeasuredCL;
    return e;
}

}  // namespace ridgeline
