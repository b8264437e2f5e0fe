/*
 * Parses JSON text into a picojson tree through a context that picojson calls back for each value
 * it meets. Array items and object members get a child context that writes straight into their
 * slot in the parent's container, and all contexts of one parse share one list of dropped keys.
 * The entry function then decides whether a dropped number fails the parse.
 */
#include "foundation/text/finitejson.h"

#include <cmath>

namespace {

// picojson's default context, but a number that is not finite becomes null and is noted.
class FiniteContext {
public:
    FiniteContext(picojson::value* out, size_t depths, std::vector<std::string>* dropped,
                  const std::string& key)
        : m_out(out), m_depths(depths), m_dropped(dropped), m_key(key)
    {
    }
    FiniteContext(const FiniteContext&) = delete;
    FiniteContext& operator=(const FiniteContext&) = delete;

    bool set_null()
    {
        *m_out = picojson::value();
        return true;
    }
    bool set_bool(bool b)
    {
        *m_out = picojson::value(b);
        return true;
    }
    bool set_number(double f)
    {
        // A text such as 1e999 arrives here as infinity; answering true below lets the parse go on
        // past it.
        if (std::isfinite(f)) {
            *m_out = picojson::value(f);
        } else {
            *m_out = picojson::value();
            m_dropped->push_back(m_key);
        }
        return true;
    }
    template <typename Iter> bool parse_string(picojson::input<Iter>& in)
    {
        *m_out = picojson::value(picojson::string_type, false);
        return picojson::_parse_string(m_out->get<std::string>(), in);
    }
    bool parse_array_start()
    {
        // Levels still allowed below this one: each child copies the lowered count, so siblings do
        // not use up each other's depth.
        if (m_depths == 0)
            return false;
        --m_depths;
        *m_out = picojson::value(picojson::array_type, false);
        return true;
    }
    template <typename Iter> bool parse_array_item(picojson::input<Iter>& in, size_t)
    {
        picojson::array& a = m_out->get<picojson::array>();
        a.push_back(picojson::value());
        // The item writes in place; the next push_back, which may move the elements, comes only
        // after it is done. It inherits the array's key: {"a":[1,1e999]} notes "a".
        FiniteContext item(&a.back(), m_depths, m_dropped, m_key);
        return picojson::_parse(item, in);
    }
    bool parse_array_stop(size_t)
    {
        ++m_depths;
        return true;
    }
    bool parse_object_start()
    {
        if (m_depths == 0)
            return false;
        --m_depths;
        *m_out = picojson::value(picojson::object_type, false);
        return true;
    }
    template <typename Iter> bool parse_object_item(picojson::input<Iter>& in, const std::string& key)
    {
        picojson::object& o = m_out->get<picojson::object>();
        // A repeated key finds the same slot, so its last value stays.
        FiniteContext member(&o[key], m_depths, m_dropped, key);
        return picojson::_parse(member, in);
    }
    bool parse_object_stop()
    {
        ++m_depths;
        return true;
    }

private:
    picojson::value* m_out;
    size_t m_depths;
    std::vector<std::string>* m_dropped;
    std::string m_key;
};

} // namespace

bool KvParseFiniteJson(const std::string& text, picojson::value& out, std::string& error,
                       std::vector<std::string>* dropped)
{
    error.clear();
    out = picojson::value();
    std::vector<std::string> beyond;
    FiniteContext context(&out, picojson::DEFAULT_MAX_DEPTHS, dropped ? dropped : &beyond, std::string());
    picojson::_parse(context, text.begin(), text.end(), &error);
    // Only a parse without the caller's list fills beyond; a syntax error keeps its own message.
    if (error.empty() && !beyond.empty()) {
        error = "a number beyond a double's range";
        out = picojson::value();
    }
    return error.empty();
}
