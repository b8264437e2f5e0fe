// The decoder framework: format selection, result codes, callbacks, lifecycle and the
// shared format table.
#include "imaging/decoder/decoderimpl.h"
#include "imagingtest.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <stdexcept>
#include <thread>

using namespace imgtest;

namespace {
// A test format (id 990, extension "kvt"): files starting with "KVT" are 2 x 2 24-bit
// images; byte 3 of the file says what the decode pass does.
enum : uint8_t { kFine = 0, kFailHalfway = 1, kThrowFromDecode = 2 };
// The counters and the format outlive a single test, so a test either zeroes the counters it reads
// or compares a value before and after. They are atomic because the thread test registers
// decodeTest while several threads decode.
std::atomic<int> gInfoPasses{0}, gDecodePasses{0}, gReleasePasses{0}, gInitialised{0};

// Each pass goes a different distance: release counts itself and stops, info reads the signature
// and sets the size, decode does that again and then produces a row. The signature is read from
// the stream in both reading passes, so each of them has to begin at the start of the file.
int32_t decodeTest(DNIDECODER_IMPL* dec, int32_t pass)
{
    using namespace dnimgdecoder;
    // This has to return before the read below: a release pass that parsed the header could raise
    // an error in the middle of cleaning up.
    if (pass == DNIDEC_PASS_RELEASE) {
        ++gReleasePasses;
        return 0;
    }
    // With this mode on, reading at the end of the data gives a short count or -1 instead of
    // raising. A file of fewer than four bytes therefore fails in the check below, just like one
    // with a wrong signature.
    set_eof_mode(dec, true);
    uint8_t head[4] = {};
    if (get_read(dec, head, 4) != 4 || head[0] != 'K' || head[1] != 'V' || head[2] != 'T')
        dnimg::error_abort(DNIRESULT_READ);
    // The size is set in the info pass as well, since an opened decoder must answer questions
    // about it before anything is decoded.
    set_size(dec, 2, 2, 24, 0);
    if (pass == DNIDEC_PASS_INFO) {
        ++gInfoPasses;
        return 0;
    }
    ++gDecodePasses;
    // One of the two rows goes out before the failure modes are looked at, so both failures strike
    // while a decode is already under way.
    put_line(dec, 0);
    if (head[3] == kFailHalfway)
        dnimg::error_abort(DNIRESULT_STREAM);
    // Unlike error_abort, whose code comes back as a return value, this exception is expected to
    // reach the caller of dniDecoderExecute as it was thrown.
    if (head[3] == kThrowFromDecode)
        throw std::runtime_error("caller's exception");
    // The layer callback's answer becomes the result of the pass.
    return call_singleimage_layercallback(dec, 0);
}

// Counts its calls so that the registration test can tell whether registering the format again
// runs the initialiser again.
int32_t initTest()
{
    ++gInitialised;
    return 0;
}

const DNIFORMAT kTestFormat{990, "kvt\0", initTest, decodeTest, nullptr};

// A format that recognises nothing: it stays registered for the whole process, so it must
// not take the files of later tests.
int32_t decodeNothing(DNIDECODER_IMPL*, int32_t pass)
{
    if (pass == DNIDEC_PASS_RELEASE)
        return 0;
    // Reached in the info pass, so a probe is turned down before a byte of the file has been
    // looked at.
    dnimg::error_abort(DNIRESULT_DATA);
}

// Any test may call this without knowing which tests ran before it: id 990 ends up in the table
// once however often it is registered.
void registerTestFormat() { dnimgdecoder::DecoderRegisterFormat(0, kTestFormat); }

// Writes the file into a directory made for this call. Only the first four bytes matter to
// decodeTest: the signature and the mode; the zeros after them are padding.
std::string testFile(const std::string& name, uint8_t mode)
{
    const std::string path = kvtest::makeTempDir("fmt") + "/" + name;
    writeFile(path, {'K', 'V', 'T', mode, 0, 0, 0, 0});
    return path;
}

// The count includes "." and ".." as well as the descriptor that opendir itself holds, so a single
// result means little. Compare two calls: the extras are the same in both and cancel out.
int openFiles()
{
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d))
            ++n;
        ::closedir(d);
    }
    return n;
}

// Lets a test choose the callback's result code by passing that code as the user value.
int32_t answer(DNIDEC_LAYERINFO* info, uint32_t) { return static_cast<int32_t>(info->user); }
// The user value is the percentage from which to cancel: 0 cancels at the first report, 50 from
// half way on, 100 not before the last report.
bool cancelAt(uint64_t percent, uint32_t now) { return now >= percent; }
int32_t throwing(DNIDEC_LAYERINFO*, uint32_t) { throw std::runtime_error("callback"); }
// Only setting this callback is tested; no test executes a decoder that has it.
int32_t rawTexture(DNIDEC_RAWTEXTURE*, const void*, uint64_t) { return 0; }

// Takes one file through the whole sequence: create, set both callbacks, open, execute. An
// exception from a callback passes straight through to the test.
int32_t execute(const std::string& path, DNIDEC_LAYERCALLBACK layer, uint64_t user,
                DNIPROGRESSCALLBACK progress = nullptr, uint64_t progressUser = 0)
{
    Decoder dec(dniCreateDecoder());
    dniSetDecoderLayerCallback(dec.get(), layer, user);
    dniSetDecoderProgressCallback(dec.get(), progress, progressUser);
    const int32_t rc = dniDecoderInitializeFromFile(dec.get(), path.c_str());
    // Adding 1000 keeps the two stages apart: an open that fails with 105 comes back as 1105,
    // while a plain 105 can only come from the execute step.
    return rc != 0 ? 1000 + rc : dniDecoderExecute(dec.get());
}
} // namespace

TEST(DecoderSelect, ExtensionThenContent)
{
    const std::string dir = kvtest::makeTempDir("sel");
    const std::vector<uint8_t> png = readFile(fixture("png/suite/basn2c08.png"));
    ::mkdir((dir + "/a.b").c_str(), 0700);
    // The same PNG bytes go under four names: a wrong extension, none at all, one in mixed case,
    // and a file without an extension in a directory whose name has a dot. In the last case ".b/c"
    // must not be taken for an extension.
    for (const char* name : {"/a.JPG", "/noextension", "/a.Png", "/a.b/c"}) {
        writeFile(dir + name, png);
        const Decoded d = decodeFile(dir + name);
        EXPECT_EQ(d.openCode, 0) << name;
        EXPECT_EQ(d.format, DNIDEC_FORMAT_PNG) << name;
        EXPECT_EQ(d.executeCode, 0) << name;
    }
}

TEST(DecoderSelect, FailureCodes)
{
    const std::string dir = kvtest::makeTempDir("sel");
    writeFile(dir + "/empty.png", {});
    EXPECT_EQ(decodeFile(dir + "/empty.png").openCode, 104);
    EXPECT_EQ(decodeFile(dir + "/missing.png").openCode, 100);
    // A file no format takes: the code of the format its name chose...
    registerTestFormat();
    writeFile(dir + "/junk.png", std::vector<uint8_t>(64, 'z'));
    EXPECT_EQ(decodeFile(dir + "/junk.png").openCode, 102);
    // ...else that of the last content probe (the test format's 105).
    writeFile(dir + "/junk", std::vector<uint8_t>(64, 'z'));
    EXPECT_EQ(decodeFile(dir + "/junk").openCode, 105);
    Decoder dec(dniCreateDecoder());
    EXPECT_EQ(dniDecoderInitializeFromFile(dec.get(), ""), 107);
    // The junk file exists by now, so the 107 concerns the null decoder and not the path.
    EXPECT_EQ(dniDecoderInitializeFromFile(nullptr, (dir + "/junk").c_str()), 107);
}

TEST(DecoderSelect, ZeroByteFileIsClosedAgain)
{
    const std::string path = kvtest::makeTempDir("sel") + "/empty.png";
    writeFile(path, {});
    Decoder dec(dniCreateDecoder());
    // Counted after the decoder is created, so that only descriptors left over from the open can
    // make a difference.
    const int before = openFiles();
    EXPECT_EQ(dniDecoderInitializeFromFile(dec.get(), path.c_str()), 104);
    // The decoder is still alive here, which shows that the failing open closed the file itself
    // and did not leave it to the decoder's destruction.
    EXPECT_EQ(openFiles(), before);
}

TEST(DecoderSelect, AllowedFormatsLimitContentProbingOnly)
{
    registerTestFormat();
    const std::string dir = kvtest::makeTempDir("sel");
    const std::vector<uint8_t> png = readFile(fixture("png/suite/basn2c08.png"));
    writeFile(dir + "/a.png", png);
    writeFile(dir + "/a.kvt", png);
    // The list is handed over as an address cast to an integer, with the number of entries as the
    // second value. It is declared outside the loop so that the address stays valid during both
    // opens.
    const uint32_t only[] = {990};
    for (const char* name : {"/a.png", "/a.kvt"}) {
        Decoder dec(dniCreateDecoder());
        ASSERT_EQ(dniSetDecoderParam(dec.get(), DNIDEC_PARAM_ALLOWED_FORMATS,
                                     reinterpret_cast<uintptr_t>(only), 1), 0);
        const int32_t rc = dniDecoderInitializeFromFile(dec.get(), (dir + name).c_str());
        // Named .png: found by its extension. Misnamed: only the test format may look.
        EXPECT_EQ(rc, std::string(name) == "/a.png" ? 0 : 105) << name;
    }
    // With extensions switched off, a file named a.png that holds the test signature must be
    // recognised by its content, hence format 990.
    Decoder dec(dniCreateDecoder());
    ASSERT_EQ(dniSetDecoderParam(dec.get(), DNIDEC_PARAM_NO_EXTENSION, 1, 0), 0);
    ASSERT_EQ(dniDecoderInitializeFromFile(dec.get(), testFile("a.png", kFine).c_str()), 0);
    int32_t format = 0;
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_FORMAT, &format);
    EXPECT_EQ(format, 990);
}

TEST(DecoderApi, CodesBeforeAndAfterOpening)
{
    // One decoder goes through all these states, so the order of the checks matters: the 110
    // answers need it unopened, and the last open needs it opened already.
    Decoder dec(dniCreateDecoder());
    int32_t v = 0;
    EXPECT_EQ(dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_WIDTH, &v), 110);
    EXPECT_EQ(dniDecoderGetDocInfo(nullptr, DNIDEC_INFO_WIDTH, &v), 110);
    EXPECT_EQ(dniDecoderExecute(dec.get()), 110);
    // A null decoder gets 107 here but 110 from dniDecoderGetDocInfo above, where it counts as one
    // that is not open.
    EXPECT_EQ(dniDecoderExecute(nullptr), 107);
    EXPECT_EQ(dniSetDecoderParam(dec.get(), 801, 0, 0), 108);
    // The raw texture callback is refused with 108 until the parameter is switched on; the same
    // call succeeds two lines further down.
    EXPECT_EQ(dniSetDecoderRawTextureCallback(dec.get(), rawTexture, 0), 108);
    EXPECT_EQ(dniSetDecoderParam(dec.get(), DNIDEC_PARAM_RAW_TEXTURE, 1, 0), 0);
    EXPECT_EQ(dniSetDecoderRawTextureCallback(dec.get(), rawTexture, 0), 0);

    const std::string png = fixture("png/suite/basn2c08.png");
    ASSERT_EQ(dniDecoderInitializeFromFile(dec.get(), png.c_str()), 0);
    // An item number the decoder does not know and a null result pointer both count as bad
    // arguments.
    EXPECT_EQ(dniDecoderGetDocInfo(dec.get(), 8, &v), 107);
    EXPECT_EQ(dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_WIDTH, nullptr), 107);
    EXPECT_EQ(dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_WIDTH, &v), 0);
    EXPECT_EQ(v, 32);
    EXPECT_EQ(dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_IMAGE_COUNT, &v), 0);
    // For this PNG the image count is 0, not 1, so callers cannot use it as the number of pictures
    // to expect.
    EXPECT_EQ(v, 0);
    // An open decoder does not accept a second file, not even the same one; it has to be reset
    // first.
    EXPECT_EQ(dniDecoderInitializeFromFile(dec.get(), png.c_str()), 107);
}

TEST(DecoderApi, ResetKeepsTheLayerCallback)
{
    Decoded out;
    Decoder dec(dniCreateDecoder());
    dniSetDecoderLayerCallback(dec.get(), answer, 0);
    const std::string png = fixture("png/suite/basn2c08.png");
    ASSERT_EQ(dniDecoderInitializeFromFile(dec.get(), png.c_str()), 0);
    EXPECT_EQ(dniResetDecoder(dec.get()), 0);
    int32_t v = 0;
    // After the reset the decoder answers like one that was never opened.
    EXPECT_EQ(dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_WIDTH, &v), 110);
    // The callback is deliberately not set again. Had the reset dropped it, the execute below
    // would return 107.
    ASSERT_EQ(dniDecoderInitializeFromFile(dec.get(), png.c_str()), 0);
    EXPECT_EQ(dniDecoderExecute(dec.get()), 0); // the kept callback answered 0
    EXPECT_EQ(dniResetDecoder(nullptr), 107);
    EXPECT_EQ(dniCloseDecoder(nullptr), 107);
}

TEST(DecoderExecute, LayerCallbackAnswersReachTheCaller)
{
    const std::string png = fixture("png/suite/basn2c08.png");
    EXPECT_EQ(execute(png, answer, 109), 0);   // "no more layers" is success
    EXPECT_EQ(execute(png, answer, 101), 101); // a failed delivery is never success
    EXPECT_EQ(execute(png, answer, 0), 0);
    // The result is 107 and not 1107: opening works without a layer callback, and it is the
    // execute that refuses.
    EXPECT_EQ(execute(png, nullptr, 0), 107);
    EXPECT_THROW(execute(png, throwing, 0), std::runtime_error);
}

TEST(DecoderExecute, ProgressCancel)
{
    registerTestFormat();
    const std::string file = testFile("c.kvt", kFine);
    // Other tests run the same decode function, so the counter has to start from zero here.
    gDecodePasses = 0;
    EXPECT_EQ(execute(file, answer, 0, cancelAt, 0), 10);
    EXPECT_EQ(gDecodePasses, 0); // cancelled before the decode pass
    const std::string png = fixture("png/suite/basn2c08.png");
    EXPECT_EQ(execute(png, answer, 0, cancelAt, 50), 10);   // during the rows
    EXPECT_EQ(execute(png, answer, 0, cancelAt, 100), 10);  // at the very end
    // When the delivery fails and the last report cancels as well, the delivery's 101 is returned
    // and not the cancel's 10.
    EXPECT_EQ(execute(png, answer, 101, cancelAt, 100), 101);
}

TEST(DecoderExecute, ReleasePassFollowsEveryPass)
{
    registerTestFormat();
    gInfoPasses = gDecodePasses = gReleasePasses = 0;
    EXPECT_EQ(execute(testFile("f.kvt", kFailHalfway), answer, 0), 103);
    EXPECT_EQ(gInfoPasses, 1);
    EXPECT_EQ(gDecodePasses, 1);
    EXPECT_EQ(gReleasePasses, 2); // after the probe and after the decode pass
    gReleasePasses = 0;
    EXPECT_THROW(execute(testFile("t.kvt", kThrowFromDecode), answer, 0), std::runtime_error);
    // The release pass also ran for the decode pass that threw, so cleanup does not depend on the
    // error being one of the library's own.
    EXPECT_EQ(gReleasePasses, 2);
}

TEST(DecoderFormats, RegistrationIsOnceAndOrdered)
{
    // An earlier test may have registered the format already. The initialiser then does not run at
    // all, which is why the difference may be 0 or 1.
    const int before = gInitialised;
    registerTestFormat();
    registerTestFormat();
    const int after = gInitialised;
    EXPECT_LE(after - before, 1);
    auto count = [](uint32_t id) {
        int n = 0;
        for (const DNIFORMAT& f : dnimgdecoder::DecoderFormats())
            n += f.id == id ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count(990), 1);
    const DNIFORMAT early{991, "kvu\0", nullptr, decodeNothing, nullptr};
    // Naming the PNG format as the position puts the new entry ahead of it, which here means at
    // the front of the table.
    dnimgdecoder::DecoderRegisterFormat(DNIDEC_FORMAT_PNG, early);
    EXPECT_EQ(dnimgdecoder::DecoderFormats().front().id, 991u);
    dniDecoderEnableFormatPSD();
    dniDecoderEnableFormatPSD();
    EXPECT_LE(count(DNIDEC_FORMAT_PSD), 1);
}

TEST(DecoderFormats, ThreadsDecodeWhileFormatsRegister)
{
    const std::string png = fixture("png/suite/basi6a08.png");
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The lambda takes t by value because the loop goes on changing it. The rest is captured
        // by reference, which holds because all threads are joined before those variables go away.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                if (t == 0) {
                    dniDecoderEnableFormatWEBP();
                    dniDecoderEnableFormatPSD();
                    dniDecoderEnableFormatPVR();
                    // Each round uses a new id, 2000 to 2019, so the table really grows while the
                    // other threads use it. A repeated id would be added only once.
                    const DNIFORMAT f{uint32_t(2000 + i), "x\0", nullptr, decodeTest, nullptr};
                    dnimgdecoder::DecoderRegisterFormat(0, f);
                }
                const Decoded d = decodeFile(png);
                if (d.executeCode != 0 || !d.image)
                    ++failures;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures, 0);
}

namespace {
// A format (id 992, "kvl") that delivers two layers from its list.
int32_t decodeLayers(DNIDECODER_IMPL* dec, int32_t pass)
{
    using namespace dnimgdecoder;
    if (pass == DNIDEC_PASS_RELEASE)
        return 0;
    set_eof_mode(dec, true);
    uint8_t head[4] = {};
    if (get_read(dec, head, 4) != 4 || std::memcmp(head, "KVL", 3) != 0)
        dnimg::error_abort(DNIRESULT_DATA);
    set_size(dec, 2, 2, 24, 0);
    if (pass == DNIDEC_PASS_INFO)
        return 0;
    // Layer 0 is 2 x 2 and layer 1 is 1 x 1, each side half the one before, so the same list also
    // serves as a mipmap chain. The x positions are 0 and 5.
    for (uint32_t i = 0; i < 2; ++i) {
        ilLayerAdd(dec);
        ilSetBI(dec, i, dniDIBAlloc(2 - i, 2 - i, 24, 0));
        ilSetName(dec, i, i == 0 ? "first" : "second");
        ilSetPos(dec, i, int32_t(i) * 5, 1);
        ilSetAnimeFrame(dec, i, 40, 1000);
    }
    // Byte 3 of the file picks the kind of delivery: 0 sends plain layers, anything else sends
    // mipmap levels.
    return head[3] ? call_mipmap_layercallback(dec) : call_layercallback(dec);
}

// Record of what the layer callback received. A test passes its address as the user value, so it
// must outlive the execute call. The answer is returned for each layer, and 0 lets the delivery go
// on.
struct Seen {
    std::vector<std::string> names;
    std::vector<uint32_t> indices;
    std::vector<int32_t> xs;
    std::vector<uint32_t> delays;
    int32_t answer = 0;
};

int32_t collect(DNIDEC_LAYERINFO* info, uint32_t)
{
    auto* s = reinterpret_cast<Seen*>(info->user);
    // Fields of the packed record are copied out, never bound to references.
    const uint32_t index = info->index, delay = info->delay;
    const int32_t x = info->x;
    const uint64_t size = info->imageSize;
    s->names.push_back(info->name);
    s->indices.push_back(index);
    s->xs.push_back(x);
    s->delays.push_back(delay);
    // The size reported to the callback must cover header, palette and pixels, which is what
    // dniDIBSize counts.
    EXPECT_EQ(size, dniDIBSize(info->image));
    return s->answer;
}
} // namespace

TEST(DecoderExecute, LayerListsReachTheCallbackInOrder)
{
    const DNIFORMAT layered{992, "kvl\0", nullptr, decodeLayers, nullptr};
    dnimgdecoder::DecoderRegisterFormat(0, layered);
    const std::string dir = kvtest::makeTempDir("layers");
    writeFile(dir + "/a.kvl", {'K', 'V', 'L', 0});
    writeFile(dir + "/m.kvl", {'K', 'V', 'L', 1});
    for (const char* name : {"/a.kvl", "/m.kvl"}) {
        Seen seen;
        EXPECT_EQ(execute(dir + name, collect, reinterpret_cast<uint64_t>(&seen)), 0);
        EXPECT_EQ(seen.names, (std::vector<std::string>{"first", "second"}));
        EXPECT_EQ(seen.xs, (std::vector<int32_t>{0, 5}));
        // 40/1000 of a second arrives as 4, so the delay is in hundredths of a second.
        EXPECT_EQ(seen.delays, (std::vector<uint32_t>{4, 4}));
        const bool mip = std::string(name) == "/m.kvl";
        EXPECT_EQ(seen.indices, (std::vector<uint32_t>{0, mip ? 1u : 0u}));
    }
    Seen stop;
    stop.answer = DNIRESULT_STOP;
    // Stopping counts as success, but the second layer is no longer delivered, so one name is
    // recorded.
    EXPECT_EQ(execute(dir + "/a.kvl", collect, reinterpret_cast<uint64_t>(&stop)), 0);
    EXPECT_EQ(stop.names.size(), 1u);
    Seen fail;
    fail.answer = DNIRESULT_MEMORY;
    // An error code from the callback, by contrast, comes back to the caller unchanged.
    EXPECT_EQ(execute(dir + "/a.kvl", collect, reinterpret_cast<uint64_t>(&fail)), 101);
}
