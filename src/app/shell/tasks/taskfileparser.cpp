/*
 * Turns a JSON task list into KvTask entries. A file or a string is wrapped as a stream, and
 * createFromStream does the parsing for both: it checks the root object, takes the version, then
 * converts the tasks one by one. Argument values are reduced to a scalar or a text by convertArg,
 * and tasks read them later through the KvTask lookups, which supply a fallback for an absent key.
 */
#include "app/shell/tasks/taskfileparser.h"

#include "foundation/files/file.h"
#include "foundation/log/log.h"
#include "foundation/text/finitejson.h"

#include <picojson.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace {

int32_t truncateToInt(double value)
{
    // A number beyond the range saturates instead of overflowing the conversion.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    // The fraction is dropped towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int32_t>(value);
}

// False for a member of a JSON type a task cannot take (null, array, object).
bool convertArg(const picojson::value& value, KvTaskArg& out)
{
    if (value.is<std::string>()) {
        // A text leaves the scalar at 0, so a flag written as the string "true" reads as false.
        out.scalar.i = 0;
        out.text = value.get<std::string>();
        return true;
    }
    if (value.is<bool>()) {
        out.scalar.i = value.get<bool>() ? 1 : 0;
        return true;
    }
    if (value.is<double>()) {
        const double number = value.get<double>();
        // A whole number is stored as an integer, another as a float in the same four bytes: 3.0
        // sets i to 3, 2.5 sets f to 2.5. The union does not record which one was stored, so the
        // reader has to know.
        if (std::abs(number - std::trunc(number)) <= DBL_EPSILON)
            out.scalar.i = truncateToInt(number);
        else
            out.scalar.f = static_cast<float>(number);
        return true;
    }
    return false;
}

// Returns false in every case, so a caller can log and leave in one statement.
bool fail(const std::string& description)
{
    KvLog(ERR, "Failed to parse commands. desc:" + description);
    return false;
}

} // namespace

const KvTaskArg* KvTask::arg(const std::string& key) const
{
    // The pointer leads into the args map and is valid as long as that entry exists.
    const auto it = args.find(key);
    return it == args.end() ? nullptr : &it->second;
}

std::string KvTask::text(const std::string& key, const std::string& fallback) const
{
    const KvTaskArg* a = arg(key);
    // The fallback covers an absent key only. A key that holds a number or a bool yields its empty
    // text: "target": 5 gives "" and not the fallback.
    return a ? a->text : fallback;
}

bool KvTask::flag(const std::string& key, bool fallback) const
{
    const KvTaskArg* a = arg(key);
    return a ? a->flag() : fallback;
}

// The result is dropped here, so after a failure the log tells the reason, and tasks may be empty
// or partly filled.
KvTaskFileParser::KvTaskFileParser(std::string path) { createFromFile(std::move(path)); }

bool KvTaskFileParser::createFromFile(std::string path)
{
    // A folder, a pipe or a device would block or read as nothing: only a plain file is read.
    std::ifstream file;
    if (KvFile::isRegularFile(path))
        file.open(path, std::ios::binary);
    // A path that is not a regular file was never opened, so it ends in this same error.
    if (!file.is_open() || !file) {
        KvLog(ERR, "Failed to open file:" + path);
        return false;
    }
    if (createFromStream(file))
        return true;
    KvLog(ERR, "Failed to read the task list: " + path);
    return false;
}

bool KvTaskFileParser::createFromString(std::string text)
{
    std::istringstream stream(text);
    return createFromStream(stream);
}

bool KvTaskFileParser::createFromStream(std::istream& stream)
{
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    picojson::value root;
    std::string error;
    if (!KvParseFiniteJson(text, root, error))
        return fail(error);
    if (stream.bad())
        return fail("");
    if (!root.is<picojson::object>())
        return fail("");
    const picojson::object& list = root.get<picojson::object>();
    const auto versionIt = list.find("version");
    if (versionIt == list.end() || !versionIt->second.is<double>())
        return fail("");
    // Stored before the tasks are looked at, so it is set even when they fail. A further read
    // replaces the version, while its tasks are appended.
    version = truncateToInt(versionIt->second.get<double>());
    const auto tasksIt = list.find("tasks");
    if (tasksIt == list.end() || !tasksIt->second.is<picojson::array>())
        return fail("");
    for (const picojson::value& element : tasksIt->second.get<picojson::array>()) {
        if (!element.is<picojson::object>())
            return fail("");
        const picojson::object& entry = element.get<picojson::object>();
        const auto command = entry.find("command");
        const auto args = entry.find("args");
        if (command == entry.end() || !command->second.is<std::string>() || args == entry.end() ||
            !args->second.is<picojson::object>())
            return fail("");
        KvTask task;
        task.command = command->second.get<std::string>();
        for (const auto& [key, value] : args->second.get<picojson::object>()) {
            KvTaskArg arg;
            // A null, array or object value does not fail the list. The argument is left out, so
            // the task sees the key as absent and uses its fallback.
            if (convertArg(value, arg))
                task.args.emplace(key, std::move(arg));
        }
        tasks.push_back(std::move(task));
    }
    return true;
}
