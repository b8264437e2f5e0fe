// The reducer's colour space, its settings, the histogram and the region tree.
#include "imaging/encoder/colorspace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>
#include <vector>

namespace dnisimplereduce {

namespace {
int32_t clampi(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Stretches a masked channel back to 0..255 from the lowest bit its mask keeps, so that
// every masked step gets a level of its own and the largest one becomes 255.
uint32_t expandChannel(uint32_t v, uint32_t maskByte)
{
    // Bits are tried from 0 upward, so low ends as the lowest bit the mask keeps. A zero mask
    // leaves it at 8 and falls to the default case, where the masked value 0 stays 0.
    int low = 8;
    for (int b = 0; b < 8; ++b)
        if (maskByte & (1u << b)) {
            low = b;
            break;
        }
    // The value's own top bits are repeated into the empty low ones. With mask 0xF8 low is 3, and
    // 248 becomes 248 + (248 >> 5) = 255 while 0 stays 0. A mask that keeps bit 0 must not come
    // here, as the default case would reduce the channel to 0 or 255.
    switch (low) {
    case 1: return v + (v >> 7);
    case 2: return v + (v >> 6);
    case 3: return v + (v >> 5);
    case 4: return v + (v >> 4);
    case 5: return v + (v >> 3) + (v >> 6);             // 0, 36, 73, ... 219, 255
    case 6: return v + (v >> 2) + (v >> 4) + (v >> 6);  // 0, 85, 170, 255
    default: return v >= 128 ? 255 : 0;
    }
}
} // namespace

// --- CDIB ---------------------------------------------------------------------------------

uint32_t CDIB::NumColors() const
{
    // A non-zero biClrUsed wins at any depth, so a 24-bit image that carries a colour table has it
    // counted, and Bits() steps over it.
    if (m_header->biClrUsed)
        return m_header->biClrUsed;
    switch (m_header->biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

uint8_t* CDIB::Bits() const
{
    return reinterpret_cast<uint8_t*>(m_header) + m_header->biSize + PaletteSize();
}

bool CDIB::DibCheck() const
{
    // The null test comes first because the other tests read the header. An image of zero width or
    // height passes; a negative height, which marks a top-down DIB, does not.
    return m_header && m_header->biBitCount == 24 && m_header->biCompression == 0 &&
           m_header->biWidth >= 0 && m_header->biHeight >= 0;
}

// --- Histogram --------------------------------------------------------------------------

void* CHistHeap::Alloc(int32_t n)
{
    // The chain is walked from its head until a block has room. n must be at most kBlockSize - 1,
    // the most one block gives out; kPerBlock counts entries by the same limit, so the two must
    // change together.
    CHistHeap* h = this;
    for (;;) {
        if (h->used + n <= kBlockSize - 1) {
            if (!h->block) {
                h->block = static_cast<uint8_t*>(std::malloc(kBlockSize)); // each entry is written whole
                // used is still 0 for this block, so a later call tries the same link again.
                if (!h->block)
                    return nullptr;
            }
            void* p = h->block + h->used;
            h->used += n;
            return p;
        }
        if (!h->next) {
            h->next = new (std::nothrow) CHistHeap;
            if (!h->next)
                return nullptr;
        }
        h = h->next;
    }
}

void CHistHeap::FreeAll()
{
    // The first link is a member of its owner, so it is emptied rather than deleted; the later
    // links came from new. Every entry pointer handed out before is dangling afterwards.
    std::free(block);
    block = nullptr;
    used = 0;
    CHistHeap* h = next;
    next = nullptr;
    while (h) {
        CHistHeap* n = h->next;
        std::free(h->block);
        delete h;
        h = n;
    }
}

CHistgram::CHistgram()
{
    m_buckets = static_cast<HistEntry**>(std::calloc(kBuckets, sizeof(HistEntry*)));
}

CHistgram::~CHistgram()
{
    m_heap.FreeAll();
    std::free(m_buckets);
}

int32_t CHistgram::Bucket(int32_t y, int32_t u, int32_t v)
{
    // Y 0, U -320 and V -270 give exactly 0, and the top of the ranges wraps round: 511, 319, 269
    // sums to 133911 and lands in bucket 2839. Different colours can share a bucket, such as U + 1
    // with V - 4, so readers must compare all three values.
    const int32_t b = (256 * y + 4 * u + v + 1550) % kBuckets;
    // The remainder of a negative sum is negative in C++, which colours outside the usual ranges
    // can cause.
    return b < 0 ? b + kBuckets : b;
}

uint32_t CHistgram::keyOf_(int32_t y, int32_t u, int32_t v)
{
    // Nine bits of Y and ten each of U and V make a 29-bit key, so a packed colour cannot equal
    // kWide. The colour 0, 0, 0 packs to 512 << 10 | 512 = 524800.
    if (y < 0 || y > 511 || u < -512 || u > 511 || v < -512 || v > 511)
        return kWide;
    return uint32_t(y) << 20 | uint32_t(u + 512) << 10 | uint32_t(v + 512);
}

size_t CHistgram::slotOf_(uint32_t key, int32_t y, int32_t u, int32_t v, size_t mask)
{
    // A packed key alone decides the slot and the three values are then ignored, which lets index_
    // move such slots without reading their entries. mask must be a power of two less 1.
    uint64_t h;
    if (key != kWide) {
        h = uint64_t(key) * 0x9E3779B97F4A7C15ull;
    } else {
        h = uint64_t(uint32_t(y)) * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t(uint32_t(u)) * 0xC2B2AE3D27D4EB4Full;
        h ^= uint64_t(uint32_t(v)) * 0x165667B19E3779F9ull;
    }
    return size_t(h >> 29) & mask;
}

HistEntry* CHistgram::find_(int32_t y, int32_t u, int32_t v) const
{
    // The index must not be empty here, or the mask would have every bit set. The probe ends at
    // the first empty slot, which exists because index_ grows the table before it is three fifths
    // full.
    const size_t mask = m_index.size() - 1;
    const uint32_t key = keyOf_(y, u, v);
    for (size_t at = slotOf_(key, y, u, v, mask);; at = (at + 1) & mask) {
        const Slot& s = m_index[at];
        if (!s.entry)
            return nullptr;
        if (s.key == key) {
            HistEntry* e = entry_(s.entry - 1);
            // All wide colours share the one key, so for them the entry itself has to be compared.
            if (key != kWide || (e->Y == y && e->U == u && e->V == v))
                return e;
        }
    }
}

void CHistgram::stopIndexing_()
{
    // addWalking_ searches the bucket lists and does not keep times, so entries known only to the
    // index must be linked before the index goes.
    settle_(); // from now on the buckets are walked and kept in order as they go
    m_indexed = false;
    std::vector<Slot>().swap(m_index);
    std::vector<HistEntry*>().swap(m_blocks);
}

void CHistgram::Expect(int64_t samples)
{
    constexpr int64_t kMostExpected = 39321; // fills 65536 slots as far as they are filled
    // The size can be chosen only while there are no entries and no index; later calls do nothing.
    if (!m_indexed || !m_index.empty() || m_count != 0)
        return;
    const int64_t colours = std::min(samples, kMostExpected);
    size_t slots = 4096;
    // This is the same three-fifths test as in index_, so the expected number of colours causes no
    // growth. For 10000 samples, 50000 is still above 16384 * 3 = 49152, and the table gets 32768
    // slots.
    while (size_t(colours) * 5 >= slots * 3)
        slots *= 2;
    try {
        m_index.assign(slots, Slot{0, 0});
    } catch (const std::bad_alloc&) {
        m_index.clear(); // grown step by step then
    }
}

void CHistgram::index_(HistEntry* e)
{
    // The entry's number, and its block's first entry when it starts one.
    const uint32_t number = uint32_t(m_count - 1);
    try {
        if (number % kPerBlock == 0)
            m_blocks.push_back(e);
        // entry_ finds an entry from its number alone, which holds only while blocks fill in order
        // with kPerBlock entries each. The size is compared first so that entry_ does not read
        // past m_blocks.
        if (m_blocks.size() != number / kPerBlock + 1 || entry_(number) != e) {
            stopIndexing_(); // not carved as expected: walk instead
            return;
        }
        // m_count already includes the new entry. The first entry therefore makes a table of 4096
        // slots, and the 2458th doubles it, since 2458 * 5 = 12290 reaches 4096 * 3 = 12288.
        if (size_t(m_count) * 5 >= m_index.size() * 3) {
            std::vector<Slot> grown(std::max<size_t>(m_index.size() * 2, 4096), Slot{0, 0});
            const size_t mask = grown.size() - 1;
            for (const Slot& old : m_index) {
                if (!old.entry)
                    continue;
                size_t at;
                if (old.key != kWide) {
                    at = slotOf_(old.key, 0, 0, 0, mask);
                } else {
                    const HistEntry* w = entry_(old.entry - 1);
                    at = slotOf_(kWide, w->Y, w->U, w->V, mask);
                }
                // No keys are compared, because the entries in the old table are distinct colours.
                while (grown[at].entry)
                    at = (at + 1) & mask;
                grown[at] = old;
            }
            m_index.swap(grown);
        }
    } catch (...) {
        stopIndexing_();
        return;
    }
    // Taken after the growth, as the table may now have another size.
    const size_t mask = m_index.size() - 1;
    const uint32_t key = keyOf_(e->Y, e->U, e->V);
    size_t at = slotOf_(key, e->Y, e->U, e->V, mask);
    while (m_index[at].entry)
        at = (at + 1) & mask;
    // The number is stored plus 1 because 0 marks an empty slot; find_ takes the 1 off again.
    m_index[at] = {key, number + 1};
}

// This relies on the heap holding nothing but HistEntry records, which is what both add_ and
// addWalking_ ask it for.
template <class F>
void CHistgram::forEachEntry_(F f) const
{
    // Entries are carved one after another, block after block: this is the order they were
    // made in.
    for (const CHistHeap* h = &m_heap; h; h = h->next)
        if (h->block)
            for (int32_t at = 0; at + int32_t(sizeof(HistEntry)) <= h->used; at += int32_t(sizeof(HistEntry)))
                f(reinterpret_cast<HistEntry*>(h->block + at));
}

void CHistgram::settle_() const
{
    if (!m_stale)
        return;
    // The old links are dropped and each bucket is rebuilt by insertion, largest time first: times
    // 5, 9, 7 end up as 9, 7, 5. The entries stay where they are in the heap, so pointers to them
    // and the index remain valid.
    std::fill(m_buckets, m_buckets + kBuckets, nullptr);
    forEachEntry_([this](HistEntry* e) {
        HistEntry** link = &m_buckets[Bucket(e->Y, e->U, e->V)];
        HistEntry* prev = nullptr;
        while (*link && (*link)->touched > e->touched) {
            prev = *link;
            link = &(*link)->next;
        }
        e->next = *link;
        e->prev = prev;
        if (e->next)
            e->next->prev = e;
        *link = e;
    });
    m_stale = false;
}

void CHistgram::Prefetch(int32_t y, int32_t u, int32_t v) const
{
    // With an empty index the mask passed below would wrap to all ones and point outside the
    // table.
    if (m_indexed && !m_index.empty()) {
        const uint32_t key = keyOf_(y, u, v);
        __builtin_prefetch(&m_index[slotOf_(key, y, u, v, m_index.size() - 1)]);
    }
}

HistEntry* CHistgram::BucketHead(int32_t bucket) const
{
    // Adding through the index changes times but not links, so the lists may be out of date until
    // this call. The returned chain is in order only until the next sample is added.
    settle_();
    return m_buckets[bucket];
}

void CHistgram::addWalking_(int32_t y, int32_t u, int32_t v, double weight)
{
    HistEntry** head = &m_buckets[Bucket(y, u, v)];
    HistEntry* e = nullptr;
    for (HistEntry* c = *head; c; c = c->next)
        if (c->Y == y && c->U == u && c->V == v) {
            e = c;
            break;
        }
    if (e && e != *head) { // to the front, so runs of one colour find it at once
        // e is not the head, so its prev is not null.
        e->prev->next = e->next;
        if (e->next)
            e->next->prev = e->prev;
        e->prev = nullptr;
        e->next = *head;
        (*head)->prev = e;
        *head = e;
    }
    if (e) {
        e->weight += weight;
        return;
    }
    e = static_cast<HistEntry*>(m_heap.Alloc(sizeof(HistEntry)));
    if (!e)
        return;
    *e = HistEntry{y, u, v, 0, *head, nullptr, weight, 0};
    if (*head)
        (*head)->prev = e;
    *head = e;
    // The times stay 0 and m_stale stays false on this path, since the list order itself is kept
    // up to date.
    ++m_count;
}

void CHistgram::add_(int32_t y, int32_t u, int32_t v, double weight)
{
    if (!m_buckets)
        return;
    if (!m_indexed) {
        addWalking_(y, u, v, weight);
        return;
    }
    if (m_clock == 0xFFFFFFFFu) { // renumber: only the order inside a bucket counts
        // The lists must be in time order before they are numbered. A bucket of three entries then
        // gets 3, 2, 1 from its head, and the clock goes on from the longest bucket so that the
        // next sample is later than all of them.
        settle_();
        uint32_t longest = 0;
        for (int32_t b = 0; b < kBuckets; ++b) {
            uint32_t n = 0;
            for (HistEntry* e = m_buckets[b]; e; e = e->next)
                ++n;
            uint32_t t = n;
            for (HistEntry* e = m_buckets[b]; e; e = e->next)
                e->touched = t--;
            longest = std::max(longest, n);
        }
        m_clock = longest;
    }
    const uint32_t now = ++m_clock;
    // Add() has made this comparison too, but it also comes here when the clock is at its limit.
    // An empty index means there are no entries yet, and find_ cannot be called on it.
    HistEntry* e = m_last && m_last->Y == y && m_last->U == u && m_last->V == v ? m_last
                   : m_index.empty()                                             ? nullptr
                                                                                 : find_(y, u, v);
    if (e) {
        e->weight += weight;
        e->touched = now;
        m_stale = true;
        m_last = e;
        return;
    }
    e = static_cast<HistEntry*>(m_heap.Alloc(sizeof(HistEntry)));
    // The sample is lost, but the count, the index and m_last stay as they were.
    if (!e)
        return;
    *e = HistEntry{y, u, v, now, nullptr, nullptr, weight, 0};
    m_last = e;
    // The count is raised before index_, which derives the entry's number from it. m_stale is set
    // first as well, so that the new entry gets linked if index_ gives up and calls stopIndexing_.
    ++m_count;
    m_stale = true;
    index_(e);
}

HistEntry** CHistgram::Serialize() const
{
    auto** list = static_cast<HistEntry**>(ccr_alloc((m_count + 258u) * sizeof(HistEntry*)));
    // Without buckets nothing was ever added, and the list goes back unfilled.
    if (!list || !m_buckets)
        return list;
    if (m_stale) {
        // Sorted by bucket, each bucket by time, latest first: a stable radix sort of one key
        // for both over the entries in the order they were made, which equal times keep.
        try {
            std::vector<std::pair<uint64_t, HistEntry*>> keys, spare;
            keys.reserve(size_t(m_count));
            uint64_t all = ~uint64_t(0), any = 0;
            forEachEntry_([&](HistEntry* e) {
                // The bucket fills the upper half. The time is inverted in the lower half, so a
                // later sample gives a smaller key and an ascending sort puts it first.
                const uint64_t k = uint64_t(Bucket(e->Y, e->U, e->V)) << 32 | uint32_t(~e->touched);
                keys.push_back({k, e});
                all &= k;
                any |= k;
            });
            spare.resize(keys.size());
            for (int shift = 0; shift < 64; shift += 8) {
                // all ^ any has a bit set wherever two keys differ, so a byte that is the same in
                // every key costs no pass. The top byte is such a case, as bucket numbers stay
                // below 131072.
                if (!((all ^ any) >> shift & 0xFF))
                    continue;
                uint32_t count[257] = {};
                for (const auto& k : keys)
                    ++count[(k.first >> shift & 0xFF) + 1];
                // Counts were stored one place up, so after this sum count[d] is where the first
                // key with digit d goes.
                for (int d = 0; d < 256; ++d)
                    count[d + 1] += count[d];
                for (const auto& k : keys)
                    spare[count[k.first >> shift & 0xFF]++] = k;
                keys.swap(spare);
            }
            const size_t n = std::min(keys.size(), size_t(m_count));
            for (size_t i = 0; i < n; ++i)
                list[i] = keys[i].second;
            // The bucket links have not been touched here and m_stale stays set, so a later
            // BucketHead still settles them.
            return list;
        } catch (const std::bad_alloc&) {
            // settle_ needs no memory, so the list can still be filled by walking the buckets
            // below.
            settle_();
        }
    }
    int32_t n = 0;
    for (int32_t b = 0; b < kBuckets; ++b)
        for (HistEntry* e = m_buckets[b]; e && n < m_count; e = e->next)
            list[n++] = e;
    return list;
}

// --- Region tree ------------------------------------------------------------------------

CColorRgn::~CColorRgn()
{
    delete left;
    delete right;
}

CColorRgn* CColorRgn::GetMostErrorRgn()
{
    // Null means that no leaf under this node may be divided any more. When both sides offer one
    // with equal errors, the right one is taken.
    if (IsLeaf())
        return dividable ? this : nullptr;
    CColorRgn* l = left ? left->GetMostErrorRgn() : nullptr;
    CColorRgn* r = right ? right->GetMostErrorRgn() : nullptr;
    if (l && r)
        return l->error > r->error ? l : r;
    return l ? l : r;
}

void CColorRgn::SetDividableFlagAll(int32_t flag)
{
    // Inner nodes get the flag too, though GetMostErrorRgn reads it on leaves only.
    dividable = flag;
    if (left)
        left->SetDividableFlagAll(flag);
    if (right)
        right->SetDividableFlagAll(flag);
}

CColorRgn** CColorRgn::MakeListingArray(CColorRgn** out)
{
    // out needs room for NumColor() pointers. The nodes written there still belong to the tree and
    // go when it is deleted.
    if (IsLeaf()) {
        *out++ = this;
        return out;
    }
    if (left)
        out = left->MakeListingArray(out);
    if (right)
        out = right->MakeListingArray(out);
    return out;
}

int32_t CColorRgn::NumColor() const
{
    if (IsLeaf())
        return 1;
    return (left ? left->NumColor() : 0) + (right ? right->NumColor() : 0);
}

int32_t CColorRgn::Divide(int32_t at)
{
    // Cleared before any test, so a leaf that cannot be split is not offered by GetMostErrorRgn
    // again.
    dividable = 0;
    if (!IsLeaf())
        return 0;
    int32_t mid;
    // Both halves must get at least one sample, so the position is pulled inside the range. For
    // samples 10 to 19, at 15 splits there, at 20 becomes 19 and at 5 becomes 11. A region of one
    // sample fails the test below and stays a leaf.
    if (first < at)
        mid = at < end ? at : end - 1;
    else
        mid = first + 1;
    if (!(first < mid && mid < end))
        return 0;
    left = new CColorRgn(first, mid);
    right = new CColorRgn(mid, end);
    return 1;
}

// --- Colour space -----------------------------------------------------------------------

CColorSpace::CColorSpace()
{
    SetGammaTable(1.3);
    BuildErrorTables();
    std::fill(std::begin(m_yStart), std::end(m_yStart), -1);
    for (auto& c : m_cache)
        c = {-1, 0, 0};
}

CColorSpace::~CColorSpace()
{
    delete m_hist;
    ccr_free(m_samples);
    delete m_root;
    delete[] m_extra;
}

void CColorSpace::BuildErrorTables()
{
    struct Shape {
        int32_t* table;
        double f, p;
    } shapes[3] = {{m_errY, 241.0 / 256, 0.9}, {m_errU, 253.0 / 256, 0.85}, {m_errV, 229.0 / 256, 0.85}};
    for (const Shape& s : shapes) {
        for (int32_t e = 0; e <= 1024; ++e) {
            // Errors up to 7 pass unchanged and larger ones are damped more the larger they are;
            // in the Y table 1024 becomes 486. Index 1024 is error 0, and the negative half
            // mirrors the positive one.
            const int32_t v = e <= 7 ? e : static_cast<int32_t>(8 + s.f * std::pow(e - 8.0, s.p));
            s.table[1024 + e] = v;
            s.table[1024 - e] = -v;
        }
    }
}

uint32_t CColorSpace::YuvToRgb(YUV c)
{
    int32_t Y = c.Y, U = c.U, V = c.V;
    // RgbToYuv's adjustments are undone in reverse order: the Y correction it makes last comes off
    // first, as it was computed from the already folded U and V. Integer division can lose a step:
    // U 300 is folded to 281 there and comes back as 299 here.
    if (V > 0 && U < 0)
        Y -= (-U * V) >> 9;
    Y = clampi(Y, 0, 511);
    if (V - U >= 266) {
        const int32_t s = (V - U - 265) / 2;
        U -= s;
        V += s;
    }
    if (U >= 246)
        U = 245 + (3 * U - 735) / 2;
    if (V <= -216)
        V = -215 + (3 * V + 645) / 2;
    const int64_t y = int64_t(Y) * 65536;
    const int64_t sums[3] = {y + 62629LL * U + 40822LL * V, y - 17836LL * U - 42489LL * V,
                             y - 72428LL * U + 111714LL * V};
    uint32_t ch[3];
    // Y is twice the grey level, so the shift is 17 rather than 16: white has Y 510, and 510 *
    // 65536 >> 17 is 255. Sums outside the range are clamped before the conversion to unsigned.
    for (int i = 0; i < 3; ++i)
        ch[i] = sums[i] < 0 ? 0 : sums[i] > 33554431 ? 255 : static_cast<uint32_t>(sums[i] >> 17);
    return ch[0] << 16 | ch[1] << 8 | ch[2];
}

YUV CColorSpace::ColorRefToYuv(uint32_t c)
{
    const DNISR_RGBTRIPLE t{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
    return RgbToYuv(&t);
}

uint32_t CColorSpace::YuvToColorRef(YUV c)
{
    const uint32_t w = YuvToRgb(c);
    return (w & 0xFF) << 16 | (w & 0xFF00) | (w >> 16 & 0xFF);
}

uint32_t CColorSpace::YuvSortKey(const DNISR_RGBTRIPLE* rgb)
{
    const YUV c = RgbToYuv(rgb);
    // Adding 500 keeps U and V positive and within three decimal digits, so the key orders by Y,
    // then U, then V. White, at 510, 0, 0, gives 510500500, and the largest key fits in 32 bits.
    return uint32_t(c.Y) * 1000000u + uint32_t(c.U + 500) * 1000u + uint32_t(c.V + 500);
}

unsigned int CColorSpace::YUVdistsqr(const YUV& a, const YUV& b) const
{
    // Y is compared on the gamma axis, U and V directly. The clamp keeps the table index in range
    // for a Y that did not come from RgbToYuv.
    const double dy = m_gamma[clampi(a.Y, 0, 511)] - m_gamma[clampi(b.Y, 0, 511)];
    const double du = a.U - b.U, dv = a.V - b.V;
    return TruncDistance(m_sqScaleY * dy * dy + m_sqScaleU * du * du + m_sqScaleV * dv * dv);
}


void CColorSpace::SetGammaTable(double exponent)
{
    m_gammaExponent = exponent;
    // The ends stay at 0 and 511 for a positive exponent and just the middle bends: with 1.3,
    // entry 255 is about 207.
    for (int i = 0; i < 512; ++i)
        m_gamma[i] = 511.0 * std::pow(i / 511.0, exponent);
}

void CColorSpace::SetAccuracy(unsigned short bits)
{
    if (bits > 24)
        bits = 24;
    // The bits are shared equally and a remainder is dropped, so 15 and 16 both give 5 bits a
    // channel and the mask 0xF8F8F8. Fewer than 3 bits give a mask of 0.
    const uint32_t k = bits / 3u;
    const uint32_t m = (255u << (8 - k)) & 255u;
    m_accuracyMask = m * 0x010101u;
}

uint32_t CColorSpace::NormalizeColor(uint32_t c, uint32_t mask) const
{
    // A full mask returns the colour as it came, top byte included; any other mask clears that
    // byte.
    if ((mask & 0x00FFFFFF) == 0x00FFFFFF)
        return c;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t m = mask >> shift & 0xFF;
        uint32_t v = c >> shift & 0xFF & m;
        // With mask 0xF8 a channel of 200 stays 200 after masking and is stretched to 206. A mask
        // that keeps bit 0 has no gap to fill.
        if (m_fullRange && !(m & 1))
            v = expandChannel(v, m);
        out |= (v & 0xFF) << shift;
    }
    return out;
}

void CColorSpace::SetReportFunc(ReportFunc f)
{
    m_report = f;
    m_progress = 0;
}

void CColorSpace::SetScaleY(int32_t s)
{
    // ScaledY uses the plain factor and the distances use its square, so the two must be set
    // together.
    m_scaleY = s;
    m_sqScaleY = s * s;
}
void CColorSpace::SetScaleU(int32_t s)
{
    m_scaleU = s;
    m_sqScaleU = s * s;
}
void CColorSpace::SetScaleV(int32_t s)
{
    m_scaleV = s;
    m_sqScaleV = s * s;
}

void CColorSpace::SetIgnoreColor(bool enable, uint32_t c)
{
    m_ignoreEnabled = enable ? 1 : 0;
    m_ignoreColor = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
}

void CColorSpace::Report(int32_t phase, int32_t value)
{
    const int answer = m_report ? m_report(phase, value) : 0;
    // The first non-zero answer is kept; a later zero does not take the cancel back.
    if (!m_cancelled && answer)
        m_cancelled = 1;
}

void CColorSpace::ReportAhead(int32_t phase, int32_t value)
{
    // From a progress of 0, a value of 5 stays silent and 6 is reported.
    if (value - m_progress > 5) {
        m_progress = value;
        Report(phase, value);
    }
}

void CColorSpace::InitHistgram()
{
    // The sample list goes together with the histogram, since the entries it points to lie in that
    // histogram's heap. If the new one cannot be had, m_hist is null and AddHistgramEntry ignores
    // its samples.
    delete m_hist;
    m_hist = new (std::nothrow) CHistgram;
    ccr_free(m_samples);
    m_samples = nullptr;
}

void CColorSpace::AddHistgramEntry(int32_t y, int32_t u, int32_t v, double weight)
{
    if (m_hist)
        m_hist->Add(y, u, v, weight);
}

void CColorSpace::SetHistgram(CDIB* dib)
{
    if (!dib || !dib->DibCheck())
        return;
    // An existing histogram is kept, so calls for several images add up in one.
    if (!m_hist)
        InitHistgram();
    m_progress = 0;
    Report(1, 0);
    const int32_t width = dib->Width(), height = dib->Height();
    // Rows are padded to whole 4-byte units: 5 pixels take 15 bytes and a stride of 16.
    const uint32_t stride = ((uint32_t(width) * 24 + 31) >> 3) & ~3u;
    const uint8_t* bits = dib->Bits();
    if (m_hist)
        m_hist->Expect(int64_t(width) * height);
    std::vector<YUV> rowYuv;
    for (int32_t row = 0; row < height; ++row) {
        ReportAhead(1, int32_t(int64_t(row) * 100 / height));
        const auto* px = reinterpret_cast<const DNISR_RGBTRIPLE*>(bits + size_t(row) * stride);
        int32_t prevY = width > 0 ? RgbToYuv(px).Y : 0;
        // The row's colours first, so that the index slot of a colour some pixels ahead can
        // be fetched while this one is added.
        constexpr int32_t kAhead = 12;
        rowYuv.resize(size_t(width));
        for (int32_t x = 0; x < width; ++x) {
            // Runs of one colour convert once.
            if (x > 0 && px[x].rgbtBlue == px[x - 1].rgbtBlue && px[x].rgbtGreen == px[x - 1].rgbtGreen &&
                px[x].rgbtRed == px[x - 1].rgbtRed) {
                rowYuv[size_t(x)] = rowYuv[size_t(x - 1)];
                continue;
            }
            YUV c = RgbToYuv(&px[x]);
            // Clearing the lowest bit merges neighbouring values and so makes fewer entries.
            // Levels below 2 do this to U and V, levels 2 to 4 to V alone.
            if (m_optimizeLevel < 2)
                c.U &= ~1;
            if (m_optimizeLevel < 5)
                c.V &= ~1;
            rowYuv[size_t(x)] = c;
        }
        for (int32_t x = 0; x < width; ++x) {
            if (m_hist && x + kAhead < width) {
                const YUV& a = rowYuv[size_t(x + kAhead)];
                m_hist->Prefetch(a.Y, a.U, a.V);
            }
            const YUV c = rowYuv[size_t(x)];
            // The weight depends on the step in Y from the last counted pixel and peaks at a step
            // of 16: a step of 0 weighs 14, 16 weighs 16, and 143 or more weighs 1.
            const int32_t d = std::abs(c.Y - prevY);
            const int32_t a = std::abs(16 - d);
            const int32_t weight = a <= 127 ? 16 - (a >> 3) : 1;
            // An ignored pixel leaves prevY alone, so the next one is measured against the last
            // pixel that counted.
            if (m_ignoreEnabled && px[x].rgbtBlue == m_ignoreColor.rgbtBlue &&
                px[x].rgbtGreen == m_ignoreColor.rgbtGreen && px[x].rgbtRed == m_ignoreColor.rgbtRed)
                continue;
            AddHistgramEntry(c.Y, c.U, c.V, weight);
            prevY = c.Y;
        }
        // Cancelling is noticed after a whole row, and the samples added so far stay in the
        // histogram.
        if (m_cancelled)
            break;
    }
    m_progress = 0;
}

int32_t CColorSpace::GetHighFrequencyColors(int32_t n, unsigned* out, unsigned mask) const
{
    if (!m_samples || !m_hist || m_hist->Count() == 0)
        return 0;
    const int32_t count = m_hist->Count();
    // out must have room for this many colours, at most 256.
    int32_t k = std::min({n, count, 256});
    if (k <= 0)
        return k < 0 ? 0 : k;
    // Highest weight first, sample-list order on ties; a colour already chosen is passed.
    std::vector<int32_t> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
        return m_samples[a]->weight > m_samples[b]->weight;
    });
    size_t next = 0;
    for (int32_t i = 0; i < k; ++i) {
        unsigned chosen = 0;
        // next carries on from one output slot to the next, so each sample is looked at once.
        // Different entries can become the same colour after masking; when the samples run out,
        // the remaining slots are filled with 0 and still counted in the result.
        while (next < order.size()) {
            const HistEntry* e = m_samples[order[next++]];
            const unsigned c = NormalizeColor(YuvToColorRef({e->Y, e->U, e->V}), mask);
            if (std::find(out, out + i, c) == out + i) {
                chosen = c;
                break;
            }
        }
        out[i] = chosen;
    }
    return k;
}

} // namespace dnisimplereduce
