/*
 * Matches each argument whole against the declared flags: with "-o" declared, "-o x" opens a group
 * holding "x", while "-ox" is just a value.
 */
#include "foundation/cmdline/commandlineparser.h"

void KvCommandLineParser::addOption(std::string flag, std::string key)
{
    m_declared[std::move(flag)] = std::move(key);
}

int KvCommandLineParser::parse(int argc, char** argv, int start)
{
    m_parsed.clear();
    // Map nodes do not move, so current stays valid as groups are added. The empty-key group
    // exists after every parse, even without values.
    Entry* current = &m_parsed[std::string()];
    int flags = 0;
    for (int i = start; i < argc; ++i) {
        const std::string arg = argv[i];
        auto flag = m_declared.find(arg);
        if (flag != m_declared.end()) {
            // A flag given again starts its group afresh.
            current = &(m_parsed[flag->second] = Entry{flag->second, {}});
            ++flags;
        } else {
            current->values.push_back(arg);
        }
    }
    return flags;
}

bool KvCommandLineParser::exists(std::string key) const { return m_parsed.count(key) != 0; }

const KvCommandLineParser::Entry* KvCommandLineParser::get(std::string key) const
{
    auto it = m_parsed.find(key);
    return it == m_parsed.end() ? nullptr : &it->second;
}
