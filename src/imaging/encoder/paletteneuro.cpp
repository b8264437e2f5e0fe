// Output orders by self-organisation: a chain (or grid) of neurons learns the palette
// colours, so that neighbouring output indexes get similar colours.
#include "imaging/encoder/colorspace.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace dnisimplereduce {

namespace {
struct Neuron {
    int64_t c[3] = {0, 0, 0};
    int32_t rate = 900;
    int32_t wins = 0;  // samples won in this epoch
    int32_t decay = 0; // wins counted toward the next rate decay
};
using Sample = std::array<int64_t, 3>;

enum class Metric { Rgb, Yuv };

int64_t distance(Metric m, const Neuron& n, const Sample& s)
{
    if (m == Metric::Rgb) {
        const int64_t a = s[0] - n.c[0], b = s[1] - n.c[1], c = s[2] - n.c[2];
        return a * a + b * b + c * c;
    }
    const int64_t a = (s[0] - n.c[0]) / 16, b = (s[1] - n.c[1]) / 32, c = (s[2] - n.c[2]) / 32;
    return a * a + b * b + c * c;
}

// The first neuron of smallest distance, skipping taken ones when a mask is given.
int32_t nearest(Metric m, const std::vector<Neuron>& net, const Sample& s,
                const std::vector<char>* taken = nullptr)
{
    int32_t best = -1;
    int64_t bestD = std::numeric_limits<int64_t>::max();
    for (size_t k = 0; k < net.size(); ++k) {
        if (taken && (*taken)[k])
            continue;
        const int64_t d = distance(m, net[k], s);
        if (d < bestD) {
            bestD = d;
            best = int32_t(k);
        }
    }
    return best;
}

void moveToward(Neuron& n, const int64_t* target, int64_t rate, int64_t divisor)
{
    for (int i = 0; i < 3; ++i)
        n.c[i] += rate * (target[i] - n.c[i]) / divisor;
}

// Rewrites the chain from its win counts: a neuron that won k samples appears k times in a
// row (the extra copies learn anew), one that won none is dropped. Answers whether any
// neuron was copied.
bool rebuildChain(std::vector<Neuron>& net)
{
    const std::vector<Neuron> copy = net;
    const size_t n = net.size();
    size_t w = 0;
    bool copied = false;
    for (size_t k = 0; k < n && w < n; ++k)
        for (int32_t t = 0; t < copy[k].wins && w < n; ++t) {
            Neuron nn = copy[k];
            if (t + 1 < copy[k].wins) {
                nn.rate = 900;
                nn.decay = 0;
                copied = true;
            }
            net[w++] = nn;
        }
    return copied;
}

void countWins(Metric m, std::vector<Neuron>& net, const std::vector<Sample>& samples)
{
    for (Neuron& n : net)
        n.wins = 0;
    for (const Sample& s : samples)
        ++net[size_t(nearest(m, net, s))].wins;
}

// Each sample in turn takes the nearest neuron not yet taken; answers the neuron of each.
std::vector<int32_t> assignUnique(Metric m, const std::vector<Neuron>& net,
                                  const std::vector<Sample>& samples)
{
    std::vector<char> taken(net.size(), 0);
    std::vector<int32_t> of(samples.size());
    for (size_t k = 0; k < samples.size(); ++k) {
        const int32_t n = nearest(m, net, samples[k], &taken);
        taken[size_t(n)] = 1;
        of[k] = n;
    }
    return of;
}

// The listed positions reordered by the neuron each one took.
void orderByNeuron(int32_t* list, int32_t n, const std::vector<int32_t>& neuronOf)
{
    std::vector<std::pair<int32_t, int32_t>> keyed;
    for (int32_t k = 0; k < n; ++k)
        keyed.push_back({neuronOf[size_t(k)], list[k]});
    std::sort(keyed.begin(), keyed.end());
    for (int32_t k = 0; k < n; ++k)
        list[k] = keyed[size_t(k)].second;
}

// The chain's neighbours (left and right) of neuron k.
void pullNeighbours(std::vector<Neuron>& net, size_t k, int64_t rate, int64_t divisor)
{
    if (k > 0)
        moveToward(net[k - 1], net[k].c, rate, divisor);
    if (k + 1 < net.size())
        moveToward(net[k + 1], net[k].c, rate, divisor);
}
} // namespace

namespace {
// The training samples (alternately from the end and the start of the list) and the
// samples in list order.
template <class SampleOf>
void makeSamples(const int32_t* list, int32_t n, SampleOf sampleOf, std::vector<Sample>& training,
                 std::vector<Sample>& inOrder)
{
    for (int32_t k = 0; k < n; ++k) {
        training.push_back(sampleOf(list[k % 2 == 0 ? n - 1 - k / 2 : k / 2]));
        inOrder.push_back(sampleOf(list[k]));
    }
}

// Trains a chain epoch by epoch; schedule(epoch, limit) runs after each epoch and may move
// the epoch limit. Every 128th epoch the chain goes to out (through toOut) and progress
// is reported with the limit as phase. False when the space is or becomes cancelled.
template <class ToOut, class Schedule>
bool trainChain(CColorSpace& cs, Metric m, std::vector<Neuron>& net, const std::vector<Sample>& training,
                unsigned* out, ToOut toOut, bool decayByWins, Schedule schedule)
{
    const int32_t n = int32_t(net.size());
    int32_t limit = 1000;
    for (int32_t epoch = 0; n <= 999 && epoch < limit; ++epoch) {
        if (epoch % 128 == 0) {
            if (out) {
                out[0] = unsigned(n);
                for (int32_t k = 0; k < n; ++k)
                    out[1 + k] = toOut(net[size_t(k)]);
            }
            if (cs.Cancelled())
                return false;
            cs.Report(limit, epoch);
            if (cs.Cancelled())
                return false;
        }
        const int64_t D = int64_t(1024) << std::min(epoch >> 10, 14);
        for (Neuron& nn : net)
            nn.wins = 0;
        for (const Sample& s : training) {
            const size_t w = size_t(nearest(m, net, s));
            Neuron& win = net[w];
            moveToward(win, s.data(), win.rate, 1024);
            pullNeighbours(net, w, win.rate, D);
            ++win.wins;
            if (decayByWins && ++win.decay > 32) {
                win.rate -= win.rate / 4;
                win.decay -= 32;
            }
        }
        if (epoch % 2 == 1)
            for (size_t k = 0; k < net.size(); ++k)
                pullNeighbours(net, k, net[k].rate, D);
        schedule(epoch, limit);
    }
    return true;
}

// The final assignment: the chain is rebuilt from the wins of the samples in list order,
// each sample takes the nearest free neuron, and the list follows the chain.
void finishChain(Metric m, std::vector<Neuron>& net, int32_t* list, int32_t n, const std::vector<Sample>& inOrder)
{
    countWins(m, net, inOrder);
    rebuildChain(net);
    orderByNeuron(list, n, assignUnique(m, net, inOrder));
}
} // namespace

void CColorSpace::NeuroSortPalt(int32_t first, int32_t last, unsigned* out)
{
    if (m_cancelled)
        return;
    int32_t list[256];
    const int32_t N = ListForOrdering(first, last, list);
    if (N < 2)
        return;
    std::vector<Sample> training, inOrder;
    makeSamples(list, N, [&](int32_t pos) {
        const DNISR_RGBTRIPLE& t = m_paltRgb[pos];
        return Sample{int64_t(t.rgbtRed) * 64, int64_t(t.rgbtGreen) * 64, int64_t(t.rgbtBlue) * 64};
    }, training, inOrder);
    std::vector<Neuron> net(static_cast<size_t>(N));
    for (int32_t k = 0; k < N; ++k) {
        const int64_t v = int64_t(16320) * k / (N - 1);
        net[size_t(k)].c[0] = net[size_t(k)].c[1] = net[size_t(k)].c[2] = v;
    }
    auto toColourRef = [](const Neuron& n) {
        auto ch = [&](int i) { return unsigned(std::clamp<int64_t>(n.c[i] / 64, 0, 255)); };
        return ch(0) | ch(1) << 8 | ch(2) << 16;
    };
    const bool trained = trainChain(*this, Metric::Rgb, net, training, out, toColourRef, true,
                                    [&](int32_t epoch, int32_t& limit) {
        if ((epoch & 127) == 127)
            for (Neuron& n : net)
                n.rate -= n.rate / 16;
        if ((epoch < 2000 && epoch % 8 == 7) || (epoch >= 2000 && epoch % 64 == 63))
            if (rebuildChain(net) && epoch + 260 > limit)
                limit = std::min(std::min(limit, 9740) + 260, 10000);
    });
    if (!trained)
        return;
    finishChain(Metric::Rgb, net, list, N, inOrder);
    AssignMapInListOrder(list, N);
}

void CColorSpace::NeuroSortPalt2(int32_t first, int32_t last, unsigned* out)
{
    if (m_cancelled)
        return;
    int32_t list[256];
    const int32_t N = ListForOrdering(first, last, list);
    if (N < 2)
        return;
    OrderListBy(list, N, CCR_CompareColorByYuv);
    std::vector<Sample> training, inOrder;
    makeSamples(list, N, [&](int32_t pos) {
        const YUV c = RgbToYuv(&m_paltRgb[pos]);
        return Sample{int64_t(c.Y) * 1024, int64_t(c.U) * 1024, int64_t(c.V) * 1024};
    }, training, inOrder);
    std::vector<Neuron> net(static_cast<size_t>(N));
    for (int32_t k = 0; k < N; ++k)
        net[size_t(k)].c[0] = int64_t(511) * 1024 * k / (N - 1);
    auto toRgb = [](const Neuron& n) {
        return YuvToRgb({int32_t(n.c[0] / 1024), int32_t(n.c[1] / 1024), int32_t(n.c[2] / 1024)});
    };
    const bool trained = trainChain(*this, Metric::Yuv, net, training, out, toRgb, false,
                                    [&](int32_t epoch, int32_t& limit) {
        if ((epoch & 63) == 63)
            for (Neuron& n : net)
                n.rate -= n.rate / 8;
        if (epoch % 16 != 15)
            return;
        // The first idle neuron moves beside the first neuron that won several samples.
        auto idle = std::find_if(net.begin(), net.end(), [](const Neuron& n) { return n.wins == 0; });
        auto busy = std::find_if(net.begin(), net.end(), [](const Neuron& n) { return n.wins > 1; });
        if (idle == net.end() || busy == net.end())
            return;
        Neuron moved = *busy;
        moved.rate = 900;
        moved.wins = 0;
        busy->rate = 900;
        const size_t bi = size_t(busy - net.begin()), ii = size_t(idle - net.begin());
        net.erase(idle);
        net.insert(net.begin() + std::ptrdiff_t(ii < bi ? bi : bi + 1), moved);
        if (epoch + 500 > limit)
            limit = std::min(limit + 500, 10000);
    });
    if (!trained)
        return;
    finishChain(Metric::Yuv, net, list, N, inOrder);
    AssignMapInListOrder(list, N);
}

void CColorSpace::NeuroSortPalt2d(int32_t first, int32_t last)
{
    if (m_cancelled)
        return;
    int32_t list[256];
    const int32_t N = ListForOrdering(first, last, list);
    if (N < 2 || N >= 5000)
        return;
    std::vector<Sample> samples;
    for (int32_t k = 0; k < N; ++k) {
        const YUV c = RgbToYuv(&m_paltRgb[list[k]]);
        samples.push_back({int64_t(c.Y) * 1024, int64_t(c.U) * 1024, int64_t(c.V) * 1024});
    }
    std::vector<Neuron> net(static_cast<size_t>(N));
    for (int32_t k = 0; k < N; ++k)
        std::copy(samples[size_t(k)].begin(), samples[size_t(k)].end(), net[size_t(k)].c);
    constexpr size_t kRow = 16;
    auto pullGrid = [&](size_t k, int64_t rate, int64_t divisor) {
        if (k % kRow > 0)
            moveToward(net[k - 1], net[k].c, rate, divisor);
        if (k % kRow + 1 < kRow && k + 1 < net.size())
            moveToward(net[k + 1], net[k].c, rate, divisor);
        if (k >= kRow)
            moveToward(net[k - kRow], net[k].c, rate, divisor);
        if (k + kRow < net.size())
            moveToward(net[k + kRow], net[k].c, rate, divisor);
    };
    size_t reseed = 0;
    for (int32_t epoch = 0; epoch < 5000; ++epoch) {
        if (epoch % 128 == 0) {
            Report(5000, epoch);
            if (m_cancelled)
                return;
        }
        const int64_t D = int64_t(2048) << std::min(epoch >> 12, 13);
        for (Neuron& n : net)
            n.wins = 0;
        for (const Sample& s : samples) {
            const size_t w = size_t(nearest(Metric::Yuv, net, s));
            moveToward(net[w], s.data(), net[w].rate, 1024);
            pullGrid(w, net[w].rate, D);
            ++net[w].wins;
        }
        if (epoch % 32 == 31) {
            const int64_t D2 = int64_t(2048) << std::min(epoch >> 13, 13);
            for (size_t k = 0; k < net.size(); ++k)
                pullGrid(k, net[k].rate, D2);
        }
        if ((epoch & 63) == 63)
            for (Neuron& n : net)
                n.rate -= n.rate / 4;
        if (epoch % 16 == 15)
            for (Neuron& n : net) {
                if (n.wins)
                    continue;
                // Idle neurons start again from the samples in turn.
                std::copy(samples[reseed].begin(), samples[reseed].end(), n.c);
                reseed = (reseed + 1) % samples.size();
                n.rate = n.rate > 800 ? 900 : n.rate + 100;
            }
    }
    std::vector<int32_t> of(static_cast<size_t>(N));
    for (int32_t k = 0; k < N; ++k) {
        const int32_t w = nearest(Metric::Yuv, net, samples[size_t(k)]);
        of[size_t(k)] = w;
        net[size_t(w)].c[0] = net[size_t(w)].c[1] = net[size_t(w)].c[2] = 25600000; // out of reach
    }
    orderByNeuron(list, N, of);
    AssignMapInListOrder(list, N);
}

} // namespace dnisimplereduce
