/*
 * Stores a short run of values inside the object and switches to one heap array when it outgrows
 * that. Elements are reached through data(), which picks the storage from m_more, so no pointer
 * into the object itself is kept that a copy or move would leave dangling. Growth goes through
 * reserve, and the list does not return to its in-place storage unless its heap array is moved
 * away. Pointers and iterators are invalid once the storage changes.
 */
#pragma once
// A list of plain values that keeps its first N in place: a record built for every edit, with
// one or two entries, allocates nothing for them. Beyond N the values move to the heap.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

// Trivially copyable values can be overwritten or dropped without running destructors, which clear
// and assign rely on. N above 0 lets doubling the capacity make progress.
template <class T, size_t N> class KvInlineList {
    static_assert(std::is_trivially_copyable_v<T> && N > 0);

public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;

    KvInlineList() = default;
    KvInlineList(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    KvInlineList(const std::vector<T>& values) { assign(values.begin(), values.end()); }
    KvInlineList(const KvInlineList& other) { assign(other.begin(), other.end()); }
    // Cannot throw: a heap array changes hands, and in-place values number at most N, so they fit
    // without allocating.
    KvInlineList(KvInlineList&& other) noexcept { take_(other); }
    KvInlineList& operator=(const KvInlineList& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    KvInlineList& operator=(KvInlineList&& other) noexcept
    {
        // Taking from itself would end with m_size = 0 and lose the values.
        if (this != &other)
            take_(other);
        return *this;
    }
    KvInlineList& operator=(std::initializer_list<T> values)
    {
        assign(values.begin(), values.end());
        return *this;
    }
    KvInlineList& operator=(const std::vector<T>& values)
    {
        assign(values.begin(), values.end());
        return *this;
    }

    template <class It> void assign(It first, It last)
    {
        // Emptied first, so that reserve does not carry the old values over; should the allocation
        // throw, the list is left empty but valid.
        m_size = 0;
        // The range is walked twice, to count and to copy, so single-pass iterators will not do.
        const auto count = static_cast<size_t>(std::distance(first, last));
        reserve(count);
        std::copy(first, last, data());
        m_size = count;
    }

    void push_back(const T& value)
    {
        if (m_size == m_capacity) {
            // value may be one of ours: copied before the storage moves.
            const T copy = value;
            // With N = 2 the third value makes the capacity 4, the fifth 8.
            reserve(m_capacity * 2);
            data()[m_size++] = copy;
            return;
        }
        data()[m_size++] = value;
    }
    void reserve(size_t count)
    {
        if (count <= m_capacity)
            return;
        auto more = std::make_unique<T[]>(count);
        // The old values must be copied before m_more is replaced, since begin() may point into
        // the array that the assignment frees.
        std::copy(begin(), end(), more.get());
        m_more = std::move(more);
        m_capacity = count;
    }
    // Keeps any heap array and its capacity for the next values.
    void clear() { m_size = 0; }

    T* data() { return m_more ? m_more.get() : m_place; }
    const T* data() const { return m_more ? m_more.get() : m_place; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    // Needs a non-empty list: at size 0 the index wraps round.
    T& back() { return data()[m_size - 1]; }
    const T& back() const { return data()[m_size - 1]; }
    T* begin() { return data(); }
    T* end() { return data() + m_size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + m_size; }

    friend bool operator==(const KvInlineList& a, const KvInlineList& b)
    {
        // Compares lengths as well as values; capacity and place of storage do not matter.
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const KvInlineList& a, const std::vector<T>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void take_(KvInlineList& other)
    {
        if (other.m_more) {
            m_more = std::move(other.m_more);
            m_capacity = other.m_capacity;
            m_size = other.m_size;
        } else {
            assign(other.begin(), other.end());
        }
        // With its array gone the source is back to N places, and a larger capacity would let
        // push_back write past m_place.
        other.m_capacity = N;
        other.m_size = 0;
    }

    T m_place[N];
    size_t m_size = 0;
    size_t m_capacity = N;
    std::unique_ptr<T[]> m_more;
};
