#pragma once
// A slot swapped for one scope: the constructor registers value through the slot's setter
// and keeps what the setter gave back; the destructor registers that again. Works with
// both forms of slot, since both setters return the previous registration:
//   kvtest::HookScope noCells(&KvSetCellModel, nullptr);
//   kvtest::HookScope names(&KvCellMap::setEmitterCellMapNamesHook, fake);

#include <utility>

namespace kvtest {

template <class Previous, class Argument> class HookScope {
public:
    using Setter = Previous (*)(Argument);

    template <class Value>
    HookScope(Setter setter, Value&& value)
        : m_setter(setter), m_previous(setter(std::forward<Value>(value)))
    {
    }
    ~HookScope() { m_setter(std::move(m_previous)); }
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;

    // What the slot held before the scope.
    const Previous& previous() const { return m_previous; }

private:
    Setter m_setter;
    Previous m_previous;
};

template <class Previous, class Argument, class Value>
HookScope(Previous (*)(Argument), Value&&) -> HookScope<Previous, Argument>;

} // namespace kvtest

namespace kvtest {
// The scope type of one setter, for members: kvtest::HookScopeOf<&KvSetCellModel> cells{...}.
template <class> struct HookScopeTraits;
template <class Previous, class Argument> struct HookScopeTraits<Previous (*)(Argument)> {
    using type = HookScope<Previous, Argument>;
};
template <auto Setter> using HookScopeOf = typename HookScopeTraits<decltype(Setter)>::type;
} // namespace kvtest

namespace kvtest {
// Changes some entries of a struct of links: a copy of what is registered, edited, registered
// again. The test keeps what was there before (a HookScope, or a saved copy) to put it back.
template <class Links, class Edit>
void editLinks(const Links& (*get)(), Links (*set)(Links), Edit edit)
{
    Links links = get();
    edit(links);
    set(std::move(links));
}
} // namespace kvtest
