// The key-binding editor's key check on the built-in set: every row looked up in the conflict
// groups its "Conflict" names. BM_KeyCheckFromResource adds what opening the set costs (parse,
// rows, groups). Reference: BM_KeyCheckAllPairs, every row compared with every other row, the
// check without groups.
#include "views/keybindings/keybindeditormodel.h"
#include "foundation/qtsupport/resourceloader.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace {

QByteArray builtIn()
{
    return dnlib::KvResourceLoader::getInstance().read(QStringLiteral(":keybind/keybind-default"));
}

void open(KkbeDomParser& parser, const QByteArray& bytes)
{
    parser.binder().loadXML(bytes.constData(), static_cast<size_t>(bytes.size()));
    parser.UpdateItemList();
    parser.UpdateGroupList();
}

void freeRows(KkbeDomParser& parser)
{
    for (int i = 0; i < parser.GetItemCount(); ++i)
        delete parser.GetItem(i);
    parser.init();
}

int check(const KkbeDomParser& parser)
{
    int found = 0;
    for (int i = 0; i < parser.GetItemCount(); ++i)
        found += parser.FindConflictKeySetting(parser.GetItem(i)) != nullptr;
    return found;
}

void BM_KeyCheck(benchmark::State& state)
{
    KkbeEnv::getInstance()->setPlatform(KkbeEnv::PlatformMac);
    KkbeDomParser parser;
    open(parser, builtIn());
    for (auto _ : state)
        benchmark::DoNotOptimize(check(parser));
    state.counters["rows"] = parser.GetItemCount();
    freeRows(parser);
}
BENCHMARK(BM_KeyCheck);

void BM_KeyCheckFromResource(benchmark::State& state)
{
    KkbeEnv::getInstance()->setPlatform(KkbeEnv::PlatformMac);
    const QByteArray bytes = builtIn();
    for (auto _ : state) {
        KkbeDomParser parser;
        open(parser, bytes);
        benchmark::DoNotOptimize(check(parser));
        freeRows(parser);
    }
}
BENCHMARK(BM_KeyCheckFromResource);

void BM_KeyCheckAllPairs(benchmark::State& state)
{
    KkbeDomParser parser;
    open(parser, builtIn());
    const int n = parser.GetItemCount();
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                found += parser.GetItem(i)->IsConflictKeySetting(parser.GetItem(j));
        benchmark::DoNotOptimize(found);
    }
    freeRows(parser);
}
BENCHMARK(BM_KeyCheckAllPairs);

} // namespace
