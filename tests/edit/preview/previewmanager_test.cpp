/*
 * Runs the preview plug-in manager on viewer libraries copied into the user's plug-in folder. In
 * the set-up cases a PluginFolder lays out library and detect file, an accept record is written or
 * left out, and setup() finds and boots the plug-in. Its status, the process's memory map and the
 * viewer's own call log then tell what ran and on which thread. Manager and options are singletons
 * shared by the cases, so PluginFolder's destructor terminates the one and clears the records of
 * the other. The first two cases test the signature and file helpers without running a viewer.
 */
#include "edit/preview/previewmanager.h"

#include "edit/preview/previewtestsupport.h"
#include "model/project/filesethooks.h"
#include "support/hookscope.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using previewtest::PluginFolder;
using previewtest::mapped;
using previewtest::previews;

namespace {

using Calls = std::vector<std::string>;

// The set-up worker on a thread of its own, as the progress dialog runs it.
class ThreadedHost final : public IKvPreviewHost {
public:
    // The join holds the caller until the worker is done, so the references captured here stay
    // valid and runs needs no lock, while the worker still sees a thread id other than the
    // caller's.
    void runWorker(const std::function<void(LoadProgressDialogAccessor&)>& worker) override
    {
        std::thread thread([&] { worker(accessor); });
        thread.join();
        ++runs;
    }
    // Only the address counts: the viewer logs the pointer it is sent, and the case compares that
    // text with this member's address.
    void* mainFormAddress() override { return &mainForm; }
    LoadProgressDialogAccessor accessor;
    int runs = 0;
    int mainForm = 0;
};

// A plain number, so that it can be held against the tid values PluginFolder::calls() parses out
// of the viewer's log.
long threadId() { return static_cast<long>(syscall(SYS_gettid)); }

KvPreviewManager* manager() { return KvPreviewManager::getInstance(); }

} // namespace

TEST(PreviewSig, SumsLittleEndianWordsAndReusesTheBufferForAShortLastChunk)
{
    struct Case {
        const char* what;
        QByteArray content;
        uint64_t sig;
    };
    QByteArray big(1024 * 1024 + 3, '\0');
    big[0] = 1;                   // first chunk: word 0 = 1
    big[3] = 2;                   // ... + 2 << 24
    big[1024 * 1024] = 'x';       // second chunk: "xyz" over the first chunk's bytes 3..7
    big[1024 * 1024 + 1] = 'y';
    big[1024 * 1024 + 2] = 'z';
    // The three bytes of the last chunk overwrite only the start of the buffer, so the 2 at index
    // 3 is still there and is summed a second time.
    const uint64_t second = uint64_t('x') | uint64_t('y') << 8 | uint64_t('z') << 16 | uint64_t(2) << 24;
    // For "abc" the sum is 97 + 98 * 256 + 99 * 65536 = 6513249, the byte after the text counting
    // as zero.
    const Case cases[] = {
        {"three letters", QByteArrayLiteral("abc"), 6513249},
        {"empty", QByteArray(), 0},
        {"one MiB and three bytes", big, 1 + (uint64_t(2) << 24) + second},
    };
    for (const Case& c : cases) {
        QByteArray bytes = c.content;
        QBuffer buffer(&bytes);
        // An empty input sums to 0 too, so only this flag tells a valid signature of 0 from a
        // failed read.
        bool ok = false;
        EXPECT_EQ(KvPreviewFunctions::readSig(buffer, &ok), c.sig) << c.what;
        EXPECT_TRUE(ok) << c.what;
    }
}

TEST(PreviewFiles, OnlyBinaryDetectFilesQualifyAndTheLibraryIsNamedUpToTheFirstDot)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    kvtest::writeFile((folder + "/A.b.xyz").toStdString(), previewtest::detectBytes());
    kvtest::writeFile((folder + "/text.abc").toStdString(), "plain words\n");
    kvtest::writeFile((folder + "/A.so").toStdString(), "x");
    bool ok = false;
    EXPECT_NE(KvPreviewFunctions::calcSig(folder + "/A.b.xyz", &ok), 0u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(KvPreviewFunctions::calcSig(folder + "/text.abc", &ok), 0u);
    EXPECT_FALSE(ok) << "a text file is of another type";
    EXPECT_EQ(KvPreviewFunctions::calcSig(folder + "/missing.abc", &ok), 0u);
    EXPECT_FALSE(ok);
    // The name is cut at its first dot, so A.b.xyz leads to A and not to A.b. While the folder has
    // no file A, the answer is A.so.
    EXPECT_EQ(KvPreviewFunctions::libraryFile(folder + "/A.b.xyz"), folder + "/A.so");
    kvtest::writeFile((folder + "/A").toStdString(), "y");
    EXPECT_EQ(KvPreviewFunctions::libraryFile(folder + "/A.b.xyz"), folder + "/A")
        << "the loader tries the name as given first";
    EXPECT_EQ(KvPreviewFunctions::libraryFile(folder + "/none.xyz"), QString());
    EXPECT_EQ(KvPreview::mimeType().name(), QStringLiteral("application/octet-stream"));

    KvPreviewManager* m = manager();
    m->term();
    EXPECT_TRUE(m->addDetectPath(folder, false));
    // The same folder with the same flag is a duplicate and is refused. With the other flag it
    // becomes a second entry, which is why each file is found twice below.
    EXPECT_FALSE(m->addDetectPath(folder, false));
    EXPECT_TRUE(m->addDetectPath(folder, true));
    m->detect();
    QList<QString> found;
    EXPECT_EQ(m->getDetect(found), 4) << "both files, from each of the two entries";
    m->prepare();
    QList<KvPreviewManager::PreviewInfo> infos;
    // prepare() drops text.abc because it is not binary, so the four files found shrink to
    // A.b.xyz, once for each entry.
    ASSERT_EQ(m->getPreviewInfo(infos), 2);
    EXPECT_TRUE(infos[0].getPath().endsWith("/A.b.xyz"));
    m->term();
}

TEST(PreviewSetup, WithoutAcceptanceNothingOfTheLibraryRuns)
{
    PluginFolder folder;
    // setup() answers true although its only plug-in is refused; the refusal shows in that
    // plug-in's status alone.
    ASSERT_TRUE(manager()->setup());
    const auto list = previews();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].getStatus(), KvPreview::ErrorNoAccept);
    EXPECT_FALSE(list[0].isAvailable());
    EXPECT_EQ(folder.calls(), Calls{});
    // Loading a library already runs its initialisers, which the call log need not show, so the
    // file must not even be mapped.
    EXPECT_FALSE(mapped(PluginFolder::library("Viewer")));
}

TEST(PreviewSetup, AnAcceptedViewerBootsOnTheWorkerAndRunsOnTheCallersThread)
{
    PluginFolder folder;
    PluginFolder::accept("Viewer");
    ThreadedHost host;
    // Declared after host and therefore destroyed before it, so the scope ends while the object it
    // points to still exists.
    kvtest::HookScope scope(&KvSetPreviewHost, &host);
    ASSERT_TRUE(manager()->setup());
    EXPECT_EQ(host.runs, 1);
    EXPECT_EQ(host.accessor.progress(), 1000);
    const auto list = previews();
    ASSERT_EQ(list.size(), 1u);
    const auto& viewer = list[0];
    EXPECT_EQ(viewer.getStatus(), KvPreview::Ok);
    EXPECT_TRUE(viewer.isAvailable());
    EXPECT_EQ(viewer.getProduct(), QStringLiteral("Test Viewer"));
    EXPECT_EQ(viewer.getAuther(), QStringLiteral("Test Author"));
    EXPECT_EQ(viewer.getVersion(), QStringLiteral("Viewer"));
    EXPECT_EQ(viewer.getDescription(), QString()) << "a null text is empty";
    EXPECT_EQ(viewer.getBaseVersion(), 3);
    EXPECT_TRUE(mapped(PluginFolder::library("Viewer")));

    std::vector<long> threads;
    EXPECT_EQ(folder.calls(&threads), (Calls{"boot 1", "product -"}));
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_NE(threads[0], threadId());
    EXPECT_NE(threads[1], threadId());

    folder.clearCalls();
    const uint32_t id = viewer.getId();
    ASSERT_TRUE(manager()->execute(id));
    threads.clear();
    const QString workPath = QString::fromStdString(previewtest::pluginFolder());
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(&host.mainForm));
    // The log holds one call to a line, so the line breaks of the JSON text stand in it as a
    // backslash and an n.
    const std::string document = "{\\n    \"WorkPath\": \"" + workPath.toStdString() + "\"\\n}\\n";
    EXPECT_EQ(folder.calls(&threads),
              (Calls{std::string("send200 ") + address, "send100 " + document, "receive201 0", "show -"}));
    for (long t : threads)
        EXPECT_EQ(t, threadId());

    // A new set-up deletes the object before it unloads the library, and gives a new id.
    folder.clearCalls();
    ASSERT_TRUE(manager()->setup());
    EXPECT_EQ(folder.calls(), (Calls{"delete -", "boot 1", "product -"}));
    ASSERT_EQ(previews().size(), 1u);
    EXPECT_GT(previews()[0].getId(), id);
    folder.clearCalls();
    ASSERT_TRUE(manager()->execute(id));
    EXPECT_EQ(folder.calls(), Calls{}) << "a stale id runs nothing";
    // A stale id still gets a document, but an empty object without the WorkPath entry that the
    // live viewer was sent.
    ASSERT_TRUE(manager()->createDocument(id));
    EXPECT_EQ(manager()->getDocument()->toJson(QJsonDocument::Compact), QByteArray("{}"));

    manager()->term();
    EXPECT_EQ(folder.calls(), (Calls{"delete -"}));
    EXPECT_FALSE(mapped(PluginFolder::library("Viewer")));
}

TEST(PreviewSetup, TheAcceptanceHoldsOnlyForTheSameDetectFileAndLibrary)
{
    struct Case {
        const char* what;
        void (*change)();
    };
    const Case cases[] = {
        {"unchanged", [] {}},
        {"a record without the library's hash", [] {
             KvOption::getInstance()->previewSettings.accepts.clear();
             PluginFolder::accept("Viewer", false);
         }},
        {"one byte of the detect file", [] {
             kvtest::writeFile(PluginFolder::detectFile("Viewer"), previewtest::detectBytes('w'));
         }},
        {"another build of the library", [] {
             std::filesystem::copy_file(previewtest::viewerBuild("ViewerHandled"), PluginFolder::library("Viewer"),
                                        std::filesystem::copy_options::overwrite_existing);
         }},
    };
    for (const Case& c : cases) {
        PluginFolder folder;
        PluginFolder::accept("Viewer");
        // The change comes after the record was written, so the record describes the files as they
        // were. The second case instead replaces the record and leaves the files alone.
        c.change();
        ASSERT_TRUE(manager()->setup());
        ASSERT_EQ(previews().size(), 1u) << c.what;
        // Lambdas without captures convert to function pointers, so comparing with the first row's
        // pointer picks out the one case that must stay accepted.
        const bool unchanged = c.change == cases[0].change;
        EXPECT_EQ(previews()[0].getStatus(), unchanged ? KvPreview::Ok : KvPreview::ErrorNoAccept) << c.what;
        EXPECT_EQ(folder.calls().empty(), !unchanged) << c.what;
        EXPECT_EQ(previews()[0].isAccept(), unchanged) << c.what << ": the settings dialog shows it unchecked";
    }
}

TEST(PreviewSetup, LibrariesThatFailAreUnloadedWithTheirStatus)
{
    struct Case {
        const char* variant;
        KvPreview::Status status;
        Calls calls;
    };
    const Case cases[] = {
        {"ViewerNoBoot", KvPreview::ErrorResolveFailure, {}},
        {"ViewerNull", KvPreview::ErrorBootFailure, {"boot 1"}},
        {nullptr, KvPreview::ErrorLoadFailure, {}},
    };
    for (const Case& c : cases) {
        PluginFolder folder(c.variant ? c.variant : "Viewer");
        // The file is spoilt before accept() takes its hash. The record then matches the spoilt
        // file and set-up gets as far as loading it; in the other order the status would be
        // ErrorNoAccept.
        if (!c.variant)
            kvtest::writeFile(PluginFolder::library("Viewer"), "not a library");
        PluginFolder::accept("Viewer");
        ASSERT_TRUE(manager()->setup());
        const auto list = previews();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].getStatus(), c.status) << KvPreview::statusMessage(c.status).toStdString();
        EXPECT_FALSE(list[0].isAvailable());
        EXPECT_EQ(folder.calls(), c.calls);
        EXPECT_FALSE(mapped(PluginFolder::library("Viewer")));
        // execute() answers true for a failed plug-in as well. The log is not cleared before it,
        // so an unchanged list means that the call added nothing.
        EXPECT_TRUE(manager()->execute(list[0].getId()));
        EXPECT_EQ(folder.calls(), c.calls) << "nothing of a failed plug-in runs";
    }
}

TEST(PreviewSetup, AViewerThatHandlesTheShowIsNeverShown)
{
    PluginFolder folder("ViewerHandled");
    PluginFolder::accept("Viewer");
    ASSERT_TRUE(manager()->setup());
    ASSERT_EQ(previews().size(), 1u);
    EXPECT_EQ(previews()[0].getStatus(), KvPreview::Ok) << "a negative base version is taken as it is";
    EXPECT_EQ(previews()[0].getBaseVersion(), -2);
    folder.clearCalls();
    ASSERT_TRUE(manager()->execute(previews()[0].getId()));
    const Calls calls = folder.calls();
    // The plain viewer logs four calls for one execute: two sends, the receive and the show. Here
    // the list ends at the receive, so no show followed.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls.back(), "receive201 0");
}
