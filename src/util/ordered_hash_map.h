#pragma once
// The object type of `yc::Json`: a map that keeps its members in insertion order, as the content
// tables and the run state need, with a hash index over positions so that inserting or finding a
// key costs the same in a map of ten keys as in one of a hundred thousand.
//
// It offers the members `nlohmann::basic_json` calls on its object type and behaves as
// `nlohmann::ordered_map` does: a key that is already present keeps its place and its value on
// insert (the parser writes through `operator[]`, so a key repeated in a text takes the last
// value at the first place), erasing closes the gap in order, iteration and comparison follow
// insertion order.
// The vector of members is private, so every change passes through a member that keeps the
// index in step with it. Keys are text; iterators are those of the vector of members, and a
// key must never be written through one.
// Debian's tsl::ordered_map cannot stand in: basic_json writes members through `it->second`,
// which that map's iterators keep const (values change through `it.value()`), and it reads a
// `key_compare` that map does not declare.
#include <algorithm>
#include <bit>
#include <compare>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace yc::util {

template <class K>
concept TextKey = std::is_convertible_v<const K&, std::string_view>;

template <class Key, class T, class IgnoredLess = std::less<>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class OrderedHashMap {
 public:
  using key_type = Key;
  using mapped_type = T;
  // Keys are not const in storage: moving a member (when the vector grows or closes a gap) is
  // then a move, not a deep copy of its value.
  using value_type = std::pair<Key, T>;
  using Container =
      std::vector<value_type, typename std::allocator_traits<Allocator>::template rebind_alloc<value_type>>;
  using iterator = typename Container::iterator;
  using const_iterator = typename Container::const_iterator;
  using size_type = typename Container::size_type;
  using difference_type = typename Container::difference_type;
  using reference = value_type&;
  using const_reference = const value_type&;
  // Read by basic_json to decide which key types it may pass to find, count and erase.
  using key_compare = std::equal_to<>;

  // Up to this many members a lookup scans them; past it the index is kept.
  static constexpr size_type INDEX_FROM = 16;

  OrderedHashMap() noexcept = default;
  template <std::input_iterator It>
  OrderedHashMap(It first, It last) {
    insert(first, last);
  }
  OrderedHashMap(std::initializer_list<value_type> init) { insert(init.begin(), init.end()); }
  OrderedHashMap(const OrderedHashMap&) = default;
  OrderedHashMap(OrderedHashMap&& other) noexcept
      : _items(std::exchange(other._items, {})), _slots(std::exchange(other._slots, {})) {}
  OrderedHashMap& operator=(const OrderedHashMap& other) {
    OrderedHashMap copy(other);
    swap(copy);
    return *this;
  }
  OrderedHashMap& operator=(OrderedHashMap&& other) noexcept {
    _items = std::exchange(other._items, {});
    _slots = std::exchange(other._slots, {});
    return *this;
  }
  ~OrderedHashMap() = default;

  iterator begin() noexcept { return _items.begin(); }
  iterator end() noexcept { return _items.end(); }
  const_iterator begin() const noexcept { return _items.begin(); }
  const_iterator end() const noexcept { return _items.end(); }
  const_iterator cbegin() const noexcept { return _items.cbegin(); }
  const_iterator cend() const noexcept { return _items.cend(); }

  bool empty() const noexcept { return _items.empty(); }
  size_type size() const noexcept { return _items.size(); }
  size_type max_size() const noexcept { return _items.max_size(); }
  // basic_json looks for this member to learn that members move when the map grows.
  size_type capacity() const noexcept { return _items.capacity(); }

  void clear() noexcept {
    _items.clear();
    _slots.clear();
  }
  void swap(OrderedHashMap& other) noexcept {
    _items.swap(other._items);
    _slots.swap(other._slots);
  }
  friend void swap(OrderedHashMap& a, OrderedHashMap& b) noexcept { a.swap(b); }

  // Adds `key` with a value made from `args` at the end, unless the key is present: then the
  // member found is returned and nothing changes.
  template <TextKey K, class... Args>
  std::pair<iterator, bool> emplace(K&& key, Args&&... args) {
    const std::string_view k(key);
    const uint32_t h = _indexed() ? _hash(k) : 0;
    if (const size_type at = _pos(k, h); at != NPOS) return {begin() + static_cast<difference_type>(at), false};
    if (_items.size() >= MAX_MEMBERS) throw std::length_error("map too large to index");
    _items.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                        std::forward_as_tuple(std::forward<Args>(args)...));
    _index_last(h);
    return {std::prev(end()), true};
  }

  std::pair<iterator, bool> insert(const value_type& value) { return emplace(value.first, value.second); }
  std::pair<iterator, bool> insert(value_type&& value) {
    return emplace(std::move(value.first), std::move(value.second));
  }
  // Members whose key is present are skipped, as `insert` does one by one.
  template <std::input_iterator It>
  void insert(It first, It last) {
    for (; first != last; ++first) emplace((*first).first, (*first).second);
  }

  template <TextKey K>
  T& operator[](K&& key) {
    return emplace(std::forward<K>(key)).first->second;
  }
  template <TextKey K>
  const T& operator[](const K& key) const {
    return at(key);
  }

  template <TextKey K>
  T& at(const K& key) {
    const size_type p = _pos(key);
    if (p == NPOS) throw std::out_of_range("key not found");
    return _items[p].second;
  }
  template <TextKey K>
  const T& at(const K& key) const {
    const size_type p = _pos(key);
    if (p == NPOS) throw std::out_of_range("key not found");
    return _items[p].second;
  }

  template <TextKey K>
  iterator find(const K& key) {
    const size_type p = _pos(key);
    return p == NPOS ? end() : begin() + static_cast<difference_type>(p);
  }
  template <TextKey K>
  const_iterator find(const K& key) const {
    const size_type p = _pos(key);
    return p == NPOS ? end() : begin() + static_cast<difference_type>(p);
  }
  template <TextKey K>
  size_type count(const K& key) const {
    return _pos(key) == NPOS ? 0 : 1;
  }

  template <TextKey K>
  size_type erase(const K& key) {
    const size_type p = _pos(key);
    if (p == NPOS) return 0;
    erase(begin() + static_cast<difference_type>(p));
    return 1;
  }
  iterator erase(const_iterator pos) { return erase(pos, std::next(pos)); }
  // Removes [first, last); the members after it keep their order. Returns the member that now
  // stands where `first` stood.
  iterator erase(const_iterator first, const_iterator last) {
    const auto from = static_cast<size_type>(first - cbegin());
    const auto gone = static_cast<size_type>(last - first);
    auto next = _items.erase(first, last);
    if (gone > 0) _reindex_after_erase(from, gone);
    return next;
  }

  // Member by member, in order, as basic_json compares objects.
  friend bool operator==(const OrderedHashMap& a, const OrderedHashMap& b) { return a._items == b._items; }
  friend auto operator<=>(const OrderedHashMap& a, const OrderedHashMap& b) { return a._items <=> b._items; }

 private:
  // One cell of the open-addressing table: the member's position plus one (0 for a free cell)
  // and its key's hash, compared before the key itself.
  struct Slot {
    uint32_t pos = 0;
    uint32_t hash = 0;
  };
  static constexpr size_type NPOS = static_cast<size_type>(-1);
  static constexpr size_type MIN_SLOTS = 64;
  static constexpr size_type MAX_MEMBERS = UINT32_MAX - 1;

  static uint32_t _hash(std::string_view k) noexcept {
    const size_t h = std::hash<std::string_view>{}(k);
    return static_cast<uint32_t>(h ^ (static_cast<uint64_t>(h) >> 32));
  }
  bool _indexed() const noexcept { return !_slots.empty(); }

  // Position of `key`, or NPOS; `h` is its hash when the index is kept.
  size_type _pos(std::string_view key, uint32_t h) const noexcept {
    if (!_indexed()) {
      for (size_type i = 0; i < _items.size(); ++i)
        if (std::string_view(_items[i].first) == key) return i;
      return NPOS;
    }
    const size_type mask = _slots.size() - 1;
    for (size_type i = h & mask;; i = (i + 1) & mask) {
      const Slot& s = _slots[i];
      if (s.pos == 0) return NPOS;
      if (s.hash == h && std::string_view(_items[s.pos - 1].first) == key) return s.pos - 1;
    }
  }
  template <TextKey K>
  size_type _pos(const K& key) const noexcept {
    const std::string_view k(key);
    return _pos(k, _indexed() ? _hash(k) : 0);
  }

  // Files `pos` under `h` in the first free cell from its home; the table has free cells.
  static void _place(std::vector<Slot>& slots, uint32_t h, size_type pos) noexcept {
    const size_type mask = slots.size() - 1;
    size_type i = h & mask;
    while (slots[i].pos != 0) i = (i + 1) & mask;
    slots[i] = Slot{static_cast<uint32_t>(pos + 1), h};
  }
  // A table at most half full for `n` members.
  static size_type _slots_for(size_type n) noexcept { return std::max(MIN_SLOTS, std::bit_ceil(2 * n)); }

  // Without a table every lookup scans, which is always right: a table that cannot be had is
  // dropped rather than left out of step.
  void _drop_index() noexcept { std::vector<Slot>().swap(_slots); }

  // Builds the index afresh from the keys, or drops it when the map is small.
  void _reindex() noexcept {
    if (_items.size() <= INDEX_FROM) {
      _drop_index();
      return;
    }
    try {
      std::vector<Slot> slots(_slots_for(_items.size()));
      for (size_type i = 0; i < _items.size(); ++i) _place(slots, _hash(_items[i].first), i);
      _slots = std::move(slots);
    } catch (const std::bad_alloc&) {
      _drop_index();
    }
  }

  // Files the member just added at the end, growing the table when it would be over half full.
  void _index_last(uint32_t h) noexcept {
    const size_type n = _items.size();
    if (n <= INDEX_FROM) return;
    if (!_indexed() || 2 * n > _slots.size()) {
      _reindex();
      return;
    }
    _place(_slots, h, n - 1);
  }

  // After members [from, from + gone) were removed: the cells of the rest move to a fresh table,
  // their positions past the gap shifted down, without hashing any key again.
  void _reindex_after_erase(size_type from, size_type gone) noexcept {
    if (!_indexed()) return;
    const size_type n = _items.size();
    if (n <= INDEX_FROM || _slots.size() > 8 * _slots_for(n)) {
      _reindex();
      return;
    }
    try {
      std::vector<Slot> slots(_slots.size());
      for (const Slot& s : _slots) {
        if (s.pos == 0) continue;
        const size_type p = s.pos - 1;
        if (p >= from + gone)
          _place(slots, s.hash, p - gone);
        else if (p < from)
          _place(slots, s.hash, p);
      }
      _slots = std::move(slots);
    } catch (const std::bad_alloc&) {
      _drop_index();
    }
  }

  Container _items;
  std::vector<Slot> _slots;
};

}  // namespace yc::util
