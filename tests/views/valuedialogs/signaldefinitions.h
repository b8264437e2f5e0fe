#pragma once
// Signal definitions made by a test in place of the project's, and the command records the
// signal dialogs' tests build: definitions b ("Bee": integer n, floating f, index k over list
// lst with ids 10 and 20, text t) and a (no name, a value definition "missing" that does not
// exist), in that file order; with the extras, a second b ("Bee again") and, in b's values, an
// index m over a list that does not exist.

#include "edit/signals/signal.h"
#include "model/attr/value/signalattr.h"

#include <utility>
#include <vector>

namespace valuedialogtest {

class SignalDefinitions {
public:
    explicit SignalDefinitions(bool extras = false) : m_saved(gSignal)
    {
        using PT = KvSignalParamType;
        m_signal.commands = {{"b", "Bee", "vb"}, {"a", "", "missing"}};
        if (extras)
            m_signal.commands.push_back({"b", "Bee again", "vb"});
        KvSignalValueSettings vb;
        vb.id = "vb";
        vb.params = {{"n", "Number", PT::integer, ""},
                     {"f", "Float", PT::floating, ""},
                     {"k", "Kind", PT::index, "lst"},
                     {"t", "Text", PT::text, ""}};
        if (extras)
            vb.params.push_back({"m", "Missing", PT::index, "nolist"});
        m_signal.values = {vb};
        KvSignalListSettings list;
        list.id = "lst";
        list.items = {{10, "ten"}, {20, "twenty"}};
        m_signal.lists = {list};
        m_signal.resetMap();
        gSignal = &m_signal;
    }
    ~SignalDefinitions() { gSignal = m_saved; }
    SignalDefinitions(const SignalDefinitions&) = delete;
    SignalDefinitions& operator=(const SignalDefinitions&) = delete;

    KvSignal& signal() { return m_signal; }

private:
    KvSignal m_signal;
    KvSignal* m_saved;
};

inline KvSignalParam param(const char* id, KvSignalParamType type, int i = 0, float f = 0, const char* text = "")
{
    KvSignalParam p;
    p.paramId = id;
    p.type = type;
    if (type == KvSignalParamType::floating)
        p.value.f = f;
    else
        p.value.i = i;
    p.textValue = text;
    return p;
}

inline KvSignalCommand command(const char* id, std::vector<KvSignalParam> params = {}, const char* note = "")
{
    KvSignalCommand c;
    c.commandId = id;
    c.params = std::move(params);
    c.note = note;
    return c;
}

} // namespace valuedialogtest
