/*
 * Runs script files as JavaScript modules in a QJSEngine, held to a time limit and a memory
 * ceiling. Loading imports the module, calls its init on a snippet object and reads the snippet's
 * description from that object's properties; evaluating calls main on a fresh object inside one
 * undo group. The import, init and main each run under a Watchdog, which arms a helper thread that
 * can interrupt the engine and switches on the check that the replaced built-ins ask before they
 * take a large block. When a progress window can wait for the run, main works on a thread of its
 * own and the engine is handed there and back. Evaluating before a successful import finds no main
 * and runs nothing.
 */
#include "edit/preview/snippet.h"

#include "edit/controllers/modelcontroller.h"
#include "edit/preview/snippetdynamic.h"
#include "edit/preview/snippetprogress.h"
#include "foundation/log/log.h"
#include "model/options/option.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

// Both stay empty until fileExtension and mimeType are first asked, which fill them for all
// snippets together.
QString KvSnippet::FileExtension;
QMimeType KvSnippet::MimeType;
uint32_t KvSnippet::IdPool = 0;

namespace {

// Resident memory of the process in bytes; 0 when it cannot be read.
size_t residentBytes()
{
    // The second number of statm is the resident part, counted in pages: 25,600 pages of 4,096
    // bytes make 104,857,600 bytes, or 100 MB.
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    // Both numbers must have been read, or the page count could still be the 0 it started with.
    // Callers take 0 as "not measured", not as an empty process.
    return read == 2 ? size_t(resident) * size_t(::sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace

// What one block the script asks for at once (a buffer, a typed array, a repeated string)
// would bring the process to, checked before the engine takes it: a block past the memory
// ceiling fails inside the script with a RangeError, where the watchdog, which looks only
// between the script's steps, would see it after it was taken. Growth in many small steps is
// still the watchdog's.
class KvSnippetHeap : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The base goes in before the ceiling, since fits reads the ceiling first and takes any value
    // but zero as a call under way; it then finds the base that belongs to it.
    void begin(size_t base, size_t ceiling)
    {
        m_base.store(base);
        m_ceiling.store(ceiling);
    }
    // A ceiling of zero makes fits agree to everything, so between limited calls the replaced
    // built-ins behave as if there were no limit.
    void end() { m_ceiling.store(0); }
    // The guard script asks this only for blocks over 1,048,576 bytes. A Float64Array of 1,000,000
    // elements is weighed as 8,000,000 bytes and asked for; a one-letter string repeated 1,000
    // times is weighed as 2,000 and goes through unasked. An answer of false becomes the
    // RangeError the script sees.
    Q_INVOKABLE bool fits(double bytes) const
    {
        const size_t ceiling = m_ceiling.load();
        // A size the engine refuses by itself (negative, not a number) is left to it.
        if (!ceiling || !(bytes > 0))
            return true;
        // A base of zero means that the memory could not be read when the call began. The growth
        // then counts as zero and the block alone is held against the ceiling.
        const size_t base = m_base.load();
        const size_t now = base ? residentBytes() : 0;
        // The process may have shrunk below its base, and the unsigned difference would then wrap
        // to a huge growth, hence the comparison first.
        const double grown = now > base ? double(now - base) : 0.0;
        // With a base of 200 MB, 260 MB in use now and a ceiling of 256 MB, the growth is 60 MB: a
        // block of 190 MB fits with 250, one of 200 MB does not with 260. A sum equal to the
        // ceiling still fits.
        return grown + bytes <= double(ceiling);
    }

private:
    std::atomic<size_t> m_base{0};
    std::atomic<size_t> m_ceiling{0};
};

namespace {

// Puts the heap's check in front of every constructor and method that takes one block of a
// size the script chooses. The originals stay reachable only through the checked ones.
const char* const kHeapGuard = R"JS((function (heap, global) {
    "use strict";
    const refuse = (bytes) => {
        throw new RangeError("out of memory: " + bytes +
                             " bytes would pass the snippet's memory ceiling");
    };
    // A block under a megabyte is left to the watchdog, which sees the process between steps.
    const check = (bytes) => {
        if (bytes > 1048576 && !heap.fits(bytes))
            refuse(bytes);
    };
    const count = (v) => { const n = Number(v); return n > 0 ? n : 0; };
    // The engine keeps the pieces of a split by a pattern, the elements a copyWithin moves,
    // the elements of the arrays JSON.parse has open and two values for each property
    // Object.assign copies on its call stack all at once, past whose end it crashes; the
    // deepest call a script can make leaves room for about 32,700 values.
    const kAtOnce = 30000;
    const atOnce = (n, limit = kAtOnce) => {
        if (n > limit)
            throw new RangeError("too many at once: " + n + " elements would pass the snippet's " +
                                 "limit of " + limit + " in one call");
    };
    // Measured in this engine: a filled array's element with the storage's growth, and an
    // index as a key string of its own.
    const kSlot = 32;
    const kKey = 128;
    const replace = (owner, name, value) => Object.defineProperty(
        owner, name, { value: value, writable: true, configurable: true, enumerable: false });
    // A function in the constructor's place, not a proxy: the engine's instanceof refuses a
    // proxy of a function.
    const guard = (C, bytesOf) => {
        const checked = function (...args) {
            if (new.target === undefined)
                return Reflect.apply(C, this, args);
            check(bytesOf(args));
            return Reflect.construct(C, args, new.target === checked ? C : new.target);
        };
        for (const key of Reflect.ownKeys(C))
            if (key !== "prototype" && key !== "length")
                Object.defineProperty(checked, key, Object.getOwnPropertyDescriptor(C, key));
        Object.defineProperty(checked, "prototype", { value: C.prototype, writable: false });
        Object.setPrototypeOf(checked, Object.getPrototypeOf(C));
        replace(C.prototype, "constructor", checked);
        replace(global, C.name, checked);
    };
    const buffers = [ArrayBuffer];
    if (typeof SharedArrayBuffer === "function")
        buffers.push(SharedArrayBuffer);
    for (const C of buffers)
        guard(C, (args) => count(args[0]));
    for (const C of [Int8Array, Uint8Array, Uint8ClampedArray, Int16Array, Uint16Array,
                     Int32Array, Uint32Array, Float32Array, Float64Array]) {
        const size = C.BYTES_PER_ELEMENT;
        guard(C, (args) => {
            const from = args[0];
            if (from === null || (typeof from !== "object" && typeof from !== "function"))
                return count(from) * size;
            // A view of a buffer takes nothing new.
            if (buffers.some((B) => from instanceof B))
                return 0;
            return count(from.length) * size;
        });
    }
    const grow = (name, bytesOf) => {
        const original = String.prototype[name];
        replace(String.prototype, name, function (...args) {
            check(bytesOf(String(this), args));
            return original.apply(this, args);
        });
    };
    grow("repeat", (text, args) => text.length * count(args[0]) * 2);
    grow("padStart", (text, args) => count(args[0]) * 2);
    grow("padEnd", (text, args) => count(args[0]) * 2);
    grow("concat", (text, args) => args.reduce((n, a) => n + String(a).length, text.length) * 2);
    // A total that grows as an allocation is made in many calls, weighed at every megabyte.
    const tally = () => {
        let bytes = 0;
        let next = 1048576;
        return (n) => {
            bytes += n;
            if (bytes > next) {
                check(bytes);
                next = bytes + 1048576;
            }
            return bytes;
        };
    };
    // Each match of a regular expression in text, as a global search finds them, until each
    // answers false; only the first unless global. Where or how long a match is, is asked only
    // where it counts (placed): the match objects it would take are garbage the size of the
    // text's matches.
    const eachMatch = (re, text, global, each, placed) => {
        const flags = "g" + (re.ignoreCase ? "i" : "") + (re.multiline ? "m" : "") +
                      (re.unicode ? "u" : "") + (re.dotAll ? "s" : "");
        const copy = new RegExp(re.source, flags);
        if (!placed) {
            // An empty match leaves lastIndex where it was; stepped over, it may count twice.
            for (let last = 0; copy.test(text); last = copy.lastIndex) {
                if (copy.lastIndex === last)
                    ++copy.lastIndex;
                if (each(0, 0) === false || !global)
                    return;
            }
            return;
        }
        for (let m = copy.exec(text); m !== null; m = global ? copy.exec(text) : null) {
            if (each(m.index, m[0].length) === false)
                return;
            if (m[0] === "")
                ++copy.lastIndex;
        }
    };
    const eachFound = (pattern, text, global, each) => {
        for (let at = text.indexOf(pattern); at >= 0;
             at = global ? text.indexOf(pattern, at + Math.max(pattern.length, 1)) : -1)
            if (each(at, pattern.length) === false || at >= text.length)
                return;
    };
    const groupsOf = (re) => new RegExp(re.source + "|").exec("").length - 1;
    // Every piece is a string of its own.
    grow("split", (text, args) => {
        const sep = args[0];
        if (sep instanceof RegExp) {
            // A piece for each match, and one for each of its groups.
            const limit = args[1] === undefined ? Infinity : count(args[1]);
            const per = 1 + groupsOf(sep);
            const add = tally();
            let pieces = 1;
            let bytes = add(kKey + text.length * 2);
            eachMatch(sep, text, true, () => {
                if (pieces >= limit)
                    return false;
                pieces += per;
                bytes = add(per * kKey);
                return true;
            }, false);
            atOnce(Math.min(pieces, limit));
            return bytes;
        }
        if (typeof sep !== "string")
            return 0;
        let pieces = text.length;
        if (sep !== "") {
            pieces = 1;
            for (let at = text.indexOf(sep); at >= 0; at = text.indexOf(sep, at + sep.length))
                ++pieces;
        }
        return (args[1] === undefined ? pieces : Math.min(pieces, count(args[1]))) * kKey;
    });

    // A replacement's text for a match: its own characters, the match where it says "$&" or
    // names a group (a group lies inside the match), and the text before or after the match
    // for "$`" and "$'".
    const template = (text) => {
        const t = { literal: 0, match: 0, before: 0, after: 0 };
        let from = 0;
        for (let at = text.indexOf("$"); at >= 0 && at + 1 < text.length; at = text.indexOf("$", from)) {
            t.literal += at - from;
            const c = text[at + 1];
            from = at + 2;
            if (c === "$")
                t.literal += 1;
            else if (c === "&" || (c >= "0" && c <= "9") || c === "<")
                t.match += 1;
            else if (c === "`")
                t.before += 1;
            else if (c === "'")
                t.after += 1;
            else
                t.literal += 2;
        }
        t.literal += Math.max(text.length - from, 0);
        return t;
    };
    // The text made whole with each replacement; a replacing function's answers are weighed
    // as it gives them. Measured in this engine: the text made takes about twice its size at
    // the peak, while it grows.
    const replacing = (global) => (text, args) => {
        const pattern = args[0];
        const find = pattern instanceof RegExp ? eachMatch : typeof pattern === "string" ? eachFound : null;
        if (!find)
            return 0;
        const all = global || (pattern instanceof RegExp && pattern.global);
        if (typeof args[1] === "function") {
            const given = args[1];
            const add = tally();
            add(text.length * 2);
            args[1] = function (...a) {
                const answer = String(given.apply(this, a));
                add(answer.length * 4);
                return answer;
            };
            return 0;
        }
        const t = template(String(args[1]));
        const add = tally();
        let bytes = add(text.length * 2);
        // Without the match in the replacement, the text it takes out is not subtracted.
        const placed = t.match + t.before + t.after > 0;
        find(pattern, text, all, (at, length) => {
            bytes = add((t.literal + t.match * length + t.before * at +
                         t.after * (text.length - at - length) - (placed ? length : 0)) * 4);
        }, placed);
        return bytes;
    };
    grow("replace", replacing(false));
    if (typeof String.prototype.replaceAll === "function")
        grow("replaceAll", replacing(true));

    // The text JSON.stringify makes, weighed value by value as it meets them, through a
    // replacer of its own in front of the script's. Measured in this engine: at the peak, while
    // each level's text is joined from its parts, about six bytes a character, and some 48 for
    // each value's own text. This engine passes every member whatever list of names is given
    // as the replacer, and so does the replacer here.
    const stringify = JSON.stringify;
    const quoted = (text) => (/[\u0000-\u001f"\\]/.test(text) ? text.length * 6 : text.length) + 2;
    const gapOf = (space) => {
        if (typeof space === "number" || space instanceof Number)
            return Math.min(10, Math.max(0, Math.trunc(Number(space)) || 0));
        if (typeof space === "string" || space instanceof String)
            return Math.min(10, String(space).length);
        return 0;
    };
    replace(JSON, "stringify", function (value, replacer, space) {
        const gap = gapOf(space);
        const given = typeof replacer === "function" ? replacer : null;
        // The objects from the top down to the one whose members are met now.
        const path = [];
        const add = tally();
        const weigh = function (key, v) {
            if (given)
                v = given.call(this, key, v);
            while (path.length && path[path.length - 1] !== this)
                path.pop();
            if (!path.length)
                path.push(this);
            const indent = gap ? 1 + (path.length - 1) * gap : 0;
            // An array's places, each "null" and its separator, are weighed with the array: the
            // engine meets no hole.
            const inArray = Array.isArray(this);
            let chars = inArray ? -4 : 1 + indent + quoted(String(key)) + 1 + (gap ? 1 : 0);
            let values = inArray ? 0 : 1;
            if (typeof v === "string" || v instanceof String) {
                chars += quoted(String(v));
            } else if (typeof v === "number" || v instanceof Number) {
                chars += 24;
            } else if (v === null || typeof v === "boolean" || v instanceof Boolean) {
                chars += 5;
            } else if (typeof v === "object") {
                chars += 2 + indent;
                if (Array.isArray(v)) {
                    chars += count(v.length) * (5 + (gap ? indent + gap : 0));
                    values += count(v.length);
                }
                path.push(v);
            } else if (inArray) {
                chars += 4;
            }
            add(chars * 6 + values * 48);
            return v;
        };
        return stringify.call(JSON, value, weigh, space);
    });

    // An array's elements: what one takes in the engine's storage, its growth included, and
    // what one takes as a key string of its own besides.
    const lengthOf = (o) => (o !== null && o !== undefined ? count(o.length) : 0);
    const at = (v, length, fallback) => {
        if (v === undefined)
            return fallback;
        const n = Math.trunc(Number(v)) || 0;
        return n < 0 ? Math.max(length + n, 0) : Math.min(n, length);
    };
    const span = (length, args, from) =>
        Math.max(at(args[from + 1], length, length) - at(args[from], length, 0), 0);
    // A method this engine does not have stays missing, as the engine says it is.
    const method = (owner, name, bytesOf) => {
        const original = owner[name];
        if (typeof original !== "function")
            return;
        replace(owner, name, function (...args) {
            check(bytesOf(this, args));
            return original.apply(this, args);
        });
    };
    const elements = (n) => n * kSlot;
    method(Array.prototype, "fill", (a, args) => elements(span(lengthOf(a), args, 1)));
    method(Array.prototype, "slice", (a, args) => elements(span(lengthOf(a), args, 0)));
    method(Array.prototype, "splice", (a, args) => {
        const length = lengthOf(a);
        const start = at(args[0], length, 0);
        const removed = args.length < 2 ? length - start
                                        : Math.min(Math.max(count(args[1]), 0), length - start);
        return elements(removed + Math.max(args.length - 2, 0));
    });
    method(Array.prototype, "concat", (a, args) =>
        elements(args.reduce((n, v) => n + (Array.isArray(v) ? lengthOf(v) : 1), lengthOf(a))));
    method(Array.prototype, "map", (a) => elements(lengthOf(a)));
    method(Array.prototype, "copyWithin", (a, args) => {
        const length = lengthOf(a);
        const to = at(args[0], length, 0);
        const from = at(args[1], length, 0);
        atOnce(Math.min(at(args[2], length, length) - from, length - to));
        return 0;
    });
    // A flattened array takes every element of the arrays it opens down to its depth; one
    // array met many times counts each time.
    const flattened = (a, depth, add) => {
        const length = lengthOf(a);
        if (depth < 1)
            return add(elements(length));
        let bytes = 0;
        for (let i = 0; i < length; ++i) {
            const v = a[i];
            bytes = Array.isArray(v) ? flattened(v, depth - 1, add) : add(kSlot);
        }
        return bytes;
    };
    const depthOf = (v) => (v === undefined ? 1 : Math.trunc(Number(v)) || 0);
    method(Array.prototype, "flat", (a, args) => flattened(a, depthOf(args[0]), tally()));
    method(Array.prototype, "flatMap", (a, args) => {
        const given = args[0];
        if (typeof given !== "function")
            return 0;
        const add = tally();
        args[0] = function (...b) {
            const answer = given.apply(this, b);
            add(elements(Array.isArray(answer) ? lengthOf(answer) : 1));
            return answer;
        };
        return elements(lengthOf(a));
    });
    // The text is made whole before it is returned; an element's own text is counted as it
    // is where it is a string, and as a number's longest otherwise.
    method(Array.prototype, "join", (a, args) => {
        const length = lengthOf(a);
        const sep = args[0] === undefined ? 1 : String(args[0]).length;
        let chars = Math.max(length - 1, 0) * sep;
        if (!Array.isArray(a))
            return chars * 2;
        check(chars * 2);
        for (let i = 0; i < length; ++i) {
            const v = a[i];
            if (v !== undefined && v !== null)
                chars += typeof v === "string" ? v.length : 24;
        }
        return chars * 2;
    });
    method(Array, "from", (C, args) => {
        const from = args[0];
        if (from === null || from === undefined)
            return 0;
        if (typeof from === "string")
            return elements(from.length);
        const size = from instanceof Map || from instanceof Set ? from.size : lengthOf(from);
        return elements(size);
    });
    // Each raw piece ("undefined" where there is none) with a substitution after it, counted
    // as they are met: a raw list may claim any length and hold nothing. A piece that is an
    // object is made by its own code, which the watchdog sees.
    const textOf = (v) => (v === null || (typeof v !== "object" && typeof v !== "function" &&
                                          typeof v !== "symbol") ? String(v).length : 0);
    method(String, "raw", (S, args) => {
        const site = args[0];
        const raw = site === null || site === undefined ? undefined : Object(site).raw;
        if (raw === null || raw === undefined)
            return 0;
        const length = lengthOf(Object(raw));
        const add = tally();
        let bytes = 0;
        for (let i = 0; i < length; ++i) {
            const after = i + 1 < length && i + 1 < args.length ? textOf(args[i + 1]) : 0;
            bytes = add((textOf(raw[i]) + after) * 2);
        }
        return bytes;
    });
    // An indexed source's length, another's own enumerable names.
    const propertiesOf = (v) => {
        if (typeof v === "string" || Array.isArray(v) || ArrayBuffer.isView(v))
            return lengthOf(v);
        return v !== null && (typeof v === "object" || typeof v === "function")
                   ? Object.keys(v).length : 0;
    };
    method(Object, "assign", (O, args) => {
        atOnce(args.slice(1).reduce((n, v) => n + propertiesOf(v), 0), kAtOnce / 2);
        return 0;
    });
    // The most elements the arrays still open hold together while a text is parsed; strings
    // are stepped over. A text of fewer characters cannot hold more than the limit.
    const openElements = (text) => {
        const marks = /["[\]{},]/g;
        const open = []; // an array's elements so far, -1 for an object
        let held = 0;
        let most = 0;
        for (let m = marks.exec(text); m !== null; m = marks.exec(text)) {
            const c = m[0];
            if (c === '"') {
                let end = marks.lastIndex;
                for (;; ++end) {
                    end = text.indexOf('"', end);
                    if (end < 0)
                        return most;
                    let escapes = 0;
                    while (text[end - 1 - escapes] === "\\")
                        ++escapes;
                    if (escapes % 2 === 0)
                        break;
                }
                marks.lastIndex = end + 1;
            } else if (c === "[" || c === "{") {
                open.push(c === "[" ? 1 : -1);
                held += c === "[" ? 1 : 0;
            } else if (c === "]" || c === "}") {
                held -= Math.max(open.pop() || 0, 0);
            } else if (open.length && open[open.length - 1] > 0) {
                ++open[open.length - 1];
                most = Math.max(most, ++held);
            }
        }
        return most;
    };
    const parse = JSON.parse;
    replace(JSON, "parse", function (text, reviver) {
        if (typeof text === "string" && text.length > kAtOnce)
            atOnce(openElements(text));
        return parse.call(JSON, text, reviver);
    });
    for (const name of ["keys", "values", "entries"])
        method(Object, name, (O, args) => {
            const from = args[0];
            const indexed = typeof from === "string" || from instanceof String ||
                            Array.isArray(from) || ArrayBuffer.isView(from);
            return indexed ? lengthOf(from) * kKey : 0;
        });
}))JS";

} // namespace

// Interrupts the engine when an armed call outlives the time limit or the process grows by
// more than the memory ceiling meanwhile. One thread a snippet, waiting between calls: a
// thread started and joined for every call cost a short run more than its script.
class KvSnippetWatch {
public:
    // The thread starts without an engine and so waits at once; arm gives it its first work.
    KvSnippetWatch() : m_thread([this] { watch(); }) {}
    ~KvSnippetWatch()
    {
        {
            std::lock_guard lock(m_mutex);
            // Set under the mutex, so that the thread cannot test the flag, find it unset and go
            // to sleep just as the wake-up passes.
            m_quit = true;
        }
        m_wake.notify_one();
        // The thread uses the members of this object, so it has to end before they go.
        m_thread.join();
    }
    KvSnippetWatch(const KvSnippetWatch&) = delete;
    KvSnippetWatch& operator=(const KvSnippetWatch&) = delete;

    // What disarm reports about one call. The memory flag means something only together with
    // fired, and stays unset when the time limit had passed as well.
    struct Fired {
        bool fired = false;
        bool overMemory = false;
    };
    // Starts the watch over one call. A limit or a ceiling of zero turns that test off, and the
    // engine must live until disarm, since the thread keeps its bare pointer.
    void arm(QJSEngine* engine, int limitMs, size_t ceilingBytes, size_t baseBytes)
    {
        {
            // All values of a call change under one lock, so the thread never tests a new call
            // against the limits or the start time of the one before.
            std::lock_guard lock(m_mutex);
            m_engine = engine;
            // The steady clock does not jump when the system time is set, which could otherwise
            // end a call early or let it run on.
            m_start = std::chrono::steady_clock::now();
            m_limitMs = limitMs;
            m_ceilingBytes = ceilingBytes;
            m_baseBytes = baseBytes;
            m_fired = {};
        }
        // Wakes the thread from its wait without a time-out; the lock is free by now, so it can go
        // on at once.
        m_wake.notify_one();
    }
    // Once it returns the engine is never interrupted for that call.
    Fired disarm()
    {
        // The thread interrupts the engine only while it holds this mutex, so it has either done
        // so before this lock is taken, and m_fired says so, or it finds no engine afterwards.
        std::lock_guard lock(m_mutex);
        m_engine = nullptr;
        return m_fired;
    }

private:
    // The thread's loop has two states: without an engine it sleeps until it is woken, with one it
    // looks at the clock and the memory about every 10 ms. The lock is held except during the
    // waits.
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            if (!m_engine) {
                // The condition is tested before the first sleep too, so an arm that came before
                // this wait is not missed.
                m_wake.wait(lock, [this] { return m_quit || m_engine; });
                continue;
            }
            // A script can take a gigabyte in well under a second.
            QJSEngine* const armed = m_engine;
            // True means that the call ended or the object is going, and the loop starts over;
            // false means that 10 ms passed with the call still armed. disarm sends no wake-up, so
            // its change is seen when the time is up. A new call with the same engine within one
            // wait looks like the old one, which does no harm, as start and limits are read afresh
            // below.
            if (m_wake.wait_for(lock, std::chrono::milliseconds(10),
                                [this, armed] { return m_quit || m_engine != armed; }))
                continue;
            // A limit of 250 ms is thus noticed at the first look at or after 250 ms, not to the
            // millisecond.
            const bool late = m_limitMs > 0 && std::chrono::steady_clock::now() - m_start >=
                                                   std::chrono::milliseconds(m_limitMs);
            // What counts is the growth since the call began: with a base of 300 MB and a ceiling
            // of 256 MB the call is stopped above 556 MB. A base that could not be read turns the
            // test off, since the whole process would otherwise count as growth.
            const bool large =
                m_ceilingBytes && m_baseBytes && residentBytes() > m_baseBytes + m_ceilingBytes;
            if (late || large) {
                // When both limits have been passed by the same look, the time limit is the one
                // reported.
                m_fired = {true, large && !late};
                m_engine->setInterrupted(true);
                // Fires once a call: without an engine the loop goes back to its long sleep, while
                // m_fired waits for disarm to fetch it.
                m_engine = nullptr;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    QJSEngine* m_engine = nullptr; // armed while set
    std::chrono::steady_clock::time_point m_start;
    int m_limitMs = 0;
    // The growth allowed on top of m_baseBytes, not a total for the process.
    size_t m_ceilingBytes = 0;
    size_t m_baseBytes = 0;
    Fired m_fired;
    std::thread m_thread; // last: it starts once the rest is made
};

namespace {

// One call under the snippet's watch; says in reason why the watch stopped it, and leaves
// the engine free again.
class Watchdog {
public:
    // Takes the watch as the snippet's own pointer, because it makes the watch thread at the first
    // limited call and leaves it there for the later ones. Heap, engine and reason are used again
    // in the destructor and must outlive this object.
    Watchdog(std::unique_ptr<KvSnippetWatch>& watch, QJSEngine& engine, KvSnippetHeap* heap,
             QString& reason, int limitMs, size_t ceilingBytes)
        : m_engine(engine), m_heap(heap), m_reason(reason), m_limitMs(limitMs),
          m_ceilingMb(ceilingBytes >> 20)
    {
        // Cleared even when no limit is set, so that an error of this call is not logged with the
        // reason of an earlier one.
        m_reason.clear();
        // With neither limit there is nothing to arm, and m_watch stays null to tell the
        // destructor so.
        if (limitMs <= 0 && ceilingBytes == 0)
            return;
        // Measured just before the script starts, so what the program already holds is not counted
        // against the snippet.
        const size_t base = ceilingBytes ? residentBytes() : 0;
        if (m_heap && ceilingBytes)
            m_heap->begin(base, ceilingBytes);
        if (!watch)
            watch = std::make_unique<KvSnippetWatch>();
        m_watch = watch.get();
        // Armed last, so that measuring the memory and making the thread do not eat into the
        // script's time.
        m_watch->arm(&engine, limitMs, ceilingBytes, base);
    }
    ~Watchdog()
    {
        if (m_heap)
            m_heap->end();
        if (!m_watch)
            return;
        // Disarming comes before the flag is cleared: in the other order the thread could set the
        // flag again in between, and nobody would clear it.
        const KvSnippetWatch::Fired fired = m_watch->disarm();
        if (fired.fired) {
            // The engine keeps the interrupted flag until it is reset, and with the flag set the
            // next call into the engine would be aborted as well.
            m_engine.setInterrupted(false);
            m_reason = fired.overMemory
                           ? QStringLiteral("stopped when it passed its memory ceiling of %1 MB")
                                 .arg(m_ceilingMb)
                           : QStringLiteral("stopped at its time limit of %1 ms").arg(m_limitMs);
        }
        if (fired.overMemory)
            KvLog(ERR, "snippet: stopped when it passed its memory ceiling");
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    QJSEngine& m_engine;
    KvSnippetHeap* m_heap;
    QString& m_reason;
    KvSnippetWatch* m_watch = nullptr;
    int m_limitMs = 0;
    size_t m_ceilingMb = 0;
};

int timeLimitMs()
{
    // Zero or less means no time limit, as Watchdog and watch both test for a positive value.
    return KvOption::getInstance()->intValue("snippetTimeLimitMs");
}

size_t memoryCeilingBytes()
{
    const int mb = KvOption::getInstance()->intValue("snippetMemoryLimitMB");
    // 256 MB become 268,435,456 bytes. The cast comes before the shift because an int would
    // overflow from 2048 MB on. Zero or less gives 0, which means no ceiling.
    return mb > 0 ? size_t(mb) << 20 : 0;
}

// The snippet object that "init" and "main" receive: a wrapped empty object that this side
// deletes when the call is over.
struct SnippetObject {
    SnippetObject(QJSEngine& engine, const QJSValue& functionsMaker)
        : invoker(new KvSnippetInvoker(&engine))
    {
        // A wrapped object without a parent would otherwise belong to the engine, whose garbage
        // collector could delete it while the unique_ptr still owns it.
        QJSEngine::setObjectOwnership(holder.get(), QJSEngine::CppOwnership);
        value = engine.newQObject(holder.get());
        // The invoker's functions become a plain property of the object, which is how the script
        // reaches them, as snippet.functions.
        value.setProperty(QStringLiteral("functions"), invoker->scriptObject(functionsMaker));
    }
    // endRun is called while the invoker still exists. The members then go in reverse order: the
    // script value first, then the invoker, then the object the value wraps.
    ~SnippetObject() { invoker->endRun(); }
    SnippetObject(const SnippetObject&) = delete;
    SnippetObject& operator=(const SnippetObject&) = delete;
    std::unique_ptr<QObject> holder = std::make_unique<QObject>();
    std::unique_ptr<KvSnippetInvoker> invoker;
    QJSValue value;
};

// The group closes however the run ends.
struct UndoGroup {
    // Begin and end are tied to this object's life, so an early return cannot leave the group open
    // and draw later edits into it.
    UndoGroup() { gModelController.BeginUndoGroup(); }
    ~UndoGroup() { gModelController.EndUndoGroup(); }
};

} // namespace

// The id belongs to the object, not to the file: a second KvSnippet for the same path gets another
// one.
KvSnippet::KvSnippet(const QString& path, uint64_t sig) : m_id(genId()), m_path(path), m_sig(sig) {}

KvSnippet::~KvSnippet() { freeIcon(); }

QString KvSnippet::fileExtension()
{
    if (FileExtension.isEmpty())
        FileExtension = QStringLiteral("???");
    return FileExtension;
}

QMimeType KvSnippet::mimeType()
{
    // Looked up by name and content together and then kept; an invalid answer is not kept but
    // asked for again at the next call.
    if (!MimeType.isValid())
        MimeType = QMimeDatabase().mimeTypeForFileNameAndData(
            QStringLiteral("snippet.") + fileExtension(), QByteArray(16, '\0'));
    return MimeType;
}

QString KvSnippet::statusMessage(int status)
{
    // Takes an int, so a number outside the listed codes is possible; it gives "Unknown", which
    // differs from the "Error:Unknown" of a known code.
    switch (status) {
    case Ok: return QStringLiteral("Ok");
    case ErrorUnknown: return QStringLiteral("Error:Unknown");
    case ErrorUninitialized: return QStringLiteral("Error:Uninitialized");
    case ErrorNoAccept: return QStringLiteral("Error:NoAccept");
    case ErrorLoadFailure: return QStringLiteral("Error:LoadFailure");
    case ErrorResolveFailure: return QStringLiteral("Error:ResolveFailure");
    case ErrorBootFailure: return QStringLiteral("Error:BootFailure");
    default: return QStringLiteral("Unknown");
    }
}

// Adds before it answers, so the first id is 1.
uint32_t KvSnippet::genId() { return ++IdPool; }

bool KvSnippet::setAccept(bool accept)
{
    // Only noted here and tested when load is called; a snippet that is already loaded is not
    // unloaded by taking the acceptance back.
    m_accept = accept;
    return true;
}

const char* const* KvSnippet::getToolButtonIcon() const
{
    // Null rather than an empty list when there is no icon. The pointers lead into
    // m_toolButtonIcon and end with freeIcon, so also with the next load that gets as far as the
    // tool button.
    return m_toolButtonIconLines.empty() ? nullptr : m_toolButtonIconLines.data();
}

bool KvSnippet::getOption(Options& options) const
{
    // Without options the caller's map is left as it was, and false tells the two cases apart.
    if (m_options.isEmpty())
        return false;
    options = m_options;
    return true;
}

// Has to be called on the thread the engine lives on now, since a QObject can be handed on but not
// fetched. The heap check, being the engine's child, goes along.
void KvSnippet::moveToThread(QThread* thread) { m_engine.moveToThread(thread); }

void KvSnippet::freeIcon()
{
    // The line list points into the icon's storage, so both are always cleared together.
    m_toolButtonIcon.clear();
    m_toolButtonIconLines.clear();
}

void KvSnippet::logScriptError(const QJSValue& error) const
{
    // A script error is placed as file, "@" and line, such as "tool.js@12". A stopped run reads
    // like "tool.js: stopped at its time limit of 5000 ms", with the reason that the Watchdog or a
    // cancel left in m_stopReason.
    const QJSValue file = error.property(QStringLiteral("fileName"));
    // An interrupted run has no place in the script: say which snippet and why instead.
    const QString where =
        !file.isUndefined()
            ? file.toString() + QLatin1Char('@') +
                  QString::number(error.property(QStringLiteral("lineNumber")).toInt())
            : QFileInfo(m_path).fileName() +
                  (m_stopReason.isEmpty() ? QString() : QStringLiteral(": ") + m_stopReason);
    const QString text =
        QStringLiteral("snippet error: ") + where + QStringLiteral("\n-> ") + error.toString();
    KvLog(ERR, text.toStdString());
}

// Swaps the engine's allocating built-ins for checked ones. Some of them are held to a count
// instead of a size: a split by a pattern into more than 30,000 pieces, or an Object.assign of
// more than 15,000 properties, is refused however small the values are.
void KvSnippet::guardHeap()
{
    // Once for each engine: a second pass would wrap the functions that are already wrapped, and
    // weigh each block twice.
    if (m_heap)
        return;
    m_heap = new KvSnippetHeap(&m_engine); // moves with the engine between threads
    // The engine deletes it as its child; the script's garbage collector must leave it alone, as
    // m_heap is used for every later call.
    QJSEngine::setObjectOwnership(m_heap, QJSEngine::CppOwnership);
    // The guard's text evaluates to a function, and calling that function with the heap check and
    // the global object does the replacing. Sizes are estimates from the arguments: filling an
    // array of 100,000 places counts 32 bytes each, so 3,200,000, and Object.keys of an array of
    // 10,000 counts 128 bytes each, so 1,280,000. Both pass a megabyte and are put to fits.
    const QJSValue guarded =
        m_engine.evaluate(QString::fromLatin1(kHeapGuard))
            .call({m_engine.newQObject(m_heap), m_engine.globalObject()});
    if (guarded.isError())
        logScriptError(guarded);
}

const QJSValue& KvSnippet::functionsMaker()
{
    // Built at the first request and kept, as it is needed for init and again for every run. An
    // empty value is not callable, which is what marks it as not built yet.
    if (!m_functionsMaker.isCallable())
        m_functionsMaker = KvSnippetInvoker::scriptObjectMaker(m_engine);
    return m_functionsMaker;
}

// Runs on whichever thread calls it, which in runMain can be the worker; the limits are read from
// the options each time, so a changed setting counts from the next call.
QJSValue KvSnippet::callLimited(QJSValue function, const QJSValueList& arguments)
{
    // Its destructor runs after the result is made and before the caller has it, so by the time an
    // error is logged m_stopReason is filled and the engine is free again.
    Watchdog watchdog(m_watch, m_engine, m_heap, m_stopReason, timeLimitMs(), memoryCeilingBytes());
    return function.call(arguments);
}

bool KvSnippet::load()
{
    // Set before anything else, so that an earlier Ok does not outlast a new attempt; each way out
    // below puts its own status in place.
    m_status = ErrorUnknown;
    // Importing a module already runs its code, so the acceptance is tested before the file is
    // touched at all.
    if (!m_accept) {
        m_status = ErrorNoAccept;
        return false;
    }
    // Guard and function maker come before the import: code at the module's top level could
    // otherwise keep the unchecked built-ins for later, or change what the maker is built from.
    guardHeap();
    functionsMaker();
    {
        // The module's own top level runs here.
        Watchdog watchdog(m_watch, m_engine, m_heap, m_stopReason, timeLimitMs(), memoryCeilingBytes());
        // The watch ends with this block, so the error below is logged with its reason already
        // set.
        m_module = m_engine.importModule(QDir::cleanPath(m_path));
    }
    if (m_module.isError()) {
        logScriptError(m_module);
        m_status = ErrorLoadFailure;
        return false;
    }
    // Loaded means no more than that the module came in. Loaded without available is a snippet
    // whose init or properties failed, and the status says which.
    m_loaded = true;
    // A missing export is undefined, not an error, so it passes this test. A module without init
    // then comes to the property test with nothing filled in by init.
    m_init = m_module.property(QStringLiteral("init"));
    if (m_init.isError()) {
        logScriptError(m_init);
        m_status = ErrorResolveFailure;
        return false;
    }
    // A missing main passes as well; evaluate then answers true without running anything.
    m_main = m_module.property(QStringLiteral("main"));
    if (m_main.isError()) {
        logScriptError(m_main);
        m_status = ErrorResolveFailure;
        return false;
    }

    SnippetObject snippet(m_engine, functionsMaker());
    // An empty object is put there beforehand, so that init can add single options to it instead
    // of having to make one.
    snippet.value.setProperty(QStringLiteral("options"), m_engine.newObject());
    if (m_init.isCallable()) {
        const QJSValue result = callLimited(m_init, {snippet.value});
        if (result.isError()) {
            logScriptError(result);
            m_status = ErrorBootFailure;
            return false;
        }
    }
    const QJSValue& s = snippet.value;
    // All five names must be there, spelled just like this, or the snippet is refused as a whole.
    // Only their presence is tested; what they hold is turned into text below, so a version given
    // as the number 2 becomes "2".
    for (const char* name : {"product", "auther", "version", "description", "group"})
        if (!s.hasProperty(QLatin1String(name))) {
            m_status = ErrorBootFailure;
            return false;
        }
    m_product = s.property(QStringLiteral("product")).toString();
    m_auther = s.property(QStringLiteral("auther")).toString();
    m_version = s.property(QStringLiteral("version")).toString();
    m_description = s.property(QStringLiteral("description")).toString();
    m_group = s.property(QStringLiteral("group")).toString();
    // Optional: without it the text is empty, which also clears the one of an earlier load.
    m_shortcut = s.hasProperty(QStringLiteral("shortcut"))
                     ? s.property(QStringLiteral("shortcut")).toString()
                     : QString();

    m_toolButton = false;
    // The icon's lines are appended below, so without this a second load would put the new lines
    // behind the old ones.
    freeIcon();
    if (s.hasProperty(QStringLiteral("toolbutton"))) {
        const QVariantMap button = s.property(QStringLiteral("toolbutton")).toVariant().toMap();
        // The property's presence alone asks for a button. A value that is no object gives an
        // empty map, and so a button without an icon.
        m_toolButton = true;
        if (button.contains(QStringLiteral("icon"))) {
            for (const QString& line : button.value(QStringLiteral("icon")).toStringList()) {
                const QByteArray bytes = line.toLatin1();
                std::vector<char> stored(bytes.begin(), bytes.end());
                // The readers get bare char pointers without a length, so every line needs its end
                // mark: "ab" is stored as three bytes.
                stored.push_back('\0');
                m_toolButtonIcon.push_back(std::move(stored));
            }
            // The pointers are collected in a second pass, when the storage no longer grows and
            // moves its lines.
            for (const std::vector<char>& line : m_toolButtonIcon)
                m_toolButtonIconLines.push_back(line.data());
        }
    }

    // Cleared first, so that options of an earlier load do not remain when this one has none.
    m_options.clear();
    if (s.hasProperty(QStringLiteral("options"))) {
        const QJSValue options = s.property(QStringLiteral("options"));
        if (!options.isError())
            m_options = options.toVariant().toMap();
    }
    // Reached only after the import, init and the property test have all succeeded.
    m_available = true;
    m_status = Ok;
    return true;
}

bool KvSnippet::evaluate(const Options* given)
{
    // Opened first and so closed last, after the snippet object has gone. Edits made before an
    // error stay in the group; nothing here takes them back.
    UndoGroup group;
    // Null stands for no options; main then finds an empty object, not undefined.
    const Options options = given ? *given : Options();
    // main does not get the object that init filled: it finds the functions and the options given
    // here, but not the product or the group that init had set.
    SnippetObject snippet(m_engine, functionsMaker());
    QJSValue values = m_engine.newObject();
    for (auto it = options.begin(); it != options.end(); ++it) {
        const QVariant& value = it.value();
        // Only a bool, an int and a string are passed on. Of a count of 3 and a list of names,
        // main gets the count and finds the list undefined.
        switch (value.metaType().id()) {
        case QMetaType::Bool: values.setProperty(it.key(), value.toBool()); break;
        case QMetaType::Int: values.setProperty(it.key(), value.toInt()); break;
        case QMetaType::QString: values.setProperty(it.key(), value.toString()); break;
        default: break;
        }
    }
    snippet.value.setProperty(QStringLiteral("options"), values);
    if (!m_main.isCallable())
        return true;
    const QJSValue result = runMain(snippet.value);
    if (result.isError()) {
        logScriptError(result);
        return false;
    }
    return true;
}

// Calls main in one of two ways: directly on the calling thread, or on a worker while the progress
// window waits. Either way it returns when the script has ended, with the engine back on the
// calling thread.
QJSValue KvSnippet::runMain(const QJSValue& snippet)
{
    IKvSnippetProgress* progress = KvGetSnippetProgress();
    QCoreApplication* app = QCoreApplication::instance();
    QThread* gui = QThread::currentThread();
    // The worker needs a progress window that can wait, an application, and a caller on the
    // application's own thread. If one of them is missing, main runs right here, still under the
    // time and memory limits but without a Cancel.
    if (!progress || !app || gui != app->thread() || !progress->canWaitForRun())
        return callLimited(m_main, {snippet});
    // The script works on a thread of its own, so that the window stays drawn and its
    // Cancel can stop it; its edits come back to the GUI thread.
    QJSValue result;
    // Written on the worker and read by the waiting side, hence atomic. The result needs no such
    // care, as it is read only after the worker has been waited for.
    std::atomic<bool> ended{false};
    std::atomic<bool> cancelled{false};
    // The worker captures this function's locals by reference, which holds because the function
    // does not return before wait has come back.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // The Watchdog is made and ended on the worker, so the engine is disarmed and free before
        // it is moved back.
        result = callLimited(m_main, {snippet});
        // Only the thread an object lives on may hand it on.
        m_engine.moveToThread(gui);
        // Stored last, so that whoever sees it true also finds the engine handed back.
        ended.store(true);
    }));
    // Done before the start, while the engine still lives on this thread; the new thread could not
    // fetch it by itself.
    m_engine.moveToThread(worker.get());
    {
        // Spans the worker's whole life: opened before it starts and closed only after it has been
        // waited for, so no call from the script falls outside it.
        KvSnippetDynamic::RunOffGuiScope handOver;
        worker->start();
        progress->waitForRun(
            m_product, [&ended] { return ended.load(); },
            [this, &cancelled] {
                cancelled.store(true);
                // One of the few engine calls allowed from another thread; the running script then
                // ends with an error instead of a result.
                m_engine.setInterrupted(true);
            });
        // ended is set while the thread is still on its way out. It has to be finished before the
        // result is read and before the unique_ptr deletes it.
        worker->wait();
    }
    // Tested only after the wait, because a Cancel can come just as the script ends. The flag
    // would then stay set and abort the next call, as the Watchdog clears it only when its own
    // watch had fired.
    if (cancelled.load()) {
        m_engine.setInterrupted(false);
        // Replaces a limit's reason if both happened. When main had already finished, the result
        // is no error, and evaluate still answers true.
        m_stopReason = QStringLiteral("cancelled");
        KvLog(WRN, "snippet: %s was cancelled", m_product.toStdString().c_str());
    }
    return result;
}

#include "snippet.moc"
