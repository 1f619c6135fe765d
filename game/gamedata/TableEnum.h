#pragma once
// Enums whose member names are data: the row and column enums of the configuration tables. Readers build a
// row's name as text ("A" + level, a board element code from a level file) and look it up by exact name.
//
// MATCH3_TABLE_ENUM(Name, LIST) declares `enum class Name` from an X-macro list and its TableEnumInfo<Name>:
// the member names in value order. The name index is sorted at compile time, so a lookup by text is a binary
// search with no table built at run time; it is a variable template, built (and checked for duplicate
// names) only in the units that look an enum up by text, since sorting the long enums is costly to compile.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

template <class E>
struct TableEnumInfo;

namespace table_enum_detail {

template <size_t N>
constexpr std::array<std::pair<std::string_view, int>, N> SortedIndex(const std::array<std::string_view, N>& names) {
  std::array<std::pair<std::string_view, int>, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = {names[i], static_cast<int>(i)};
  std::sort(out.begin(), out.end());
  return out;
}

template <size_t N>
constexpr bool Unique(const std::array<std::pair<std::string_view, int>, N>& sorted) {
  for (size_t i = 1; i < N; ++i)
    if (sorted[i - 1].first == sorted[i].first) return false;
  return true;
}

}  // namespace table_enum_detail

template <class E>
inline constexpr size_t TableEnumCount = TableEnumInfo<E>::names.size();

// The member names of E sorted, each with its value.
template <class E>
inline constexpr auto TableEnumSortedNames = table_enum_detail::SortedIndex(TableEnumInfo<E>::names);

template <class E>
constexpr std::string_view TableEnumName(E value) {
  return TableEnumInfo<E>::names[static_cast<size_t>(value)];
}

// The member with exactly this name (case-sensitive), if any.
template <class E>
constexpr std::optional<E> TableEnumFromName(std::string_view name) {
  const auto& index = TableEnumSortedNames<E>;
  static_assert(table_enum_detail::Unique(TableEnumSortedNames<E>), "duplicate member name in a table enum");
  auto it = std::lower_bound(index.begin(), index.end(), name,
                             [](const std::pair<std::string_view, int>& p, std::string_view n) { return p.first < n; });
  if (it == index.end() || it->first != name) return std::nullopt;
  return static_cast<E>(it->second);
}

// As TableEnumFromName, but a name that is no member is an argument error.
template <class E>
E ParseTableEnum(std::string_view name) {
  if (auto e = TableEnumFromName<E>(name)) return *e;
  throw std::invalid_argument("Requested value '" + std::string(name) + "' was not found in " +
                              std::string(TableEnumInfo<E>::typeName) + ".");
}

#define MATCH3_TABLE_ENUM_MEMBER(m) m,
#define MATCH3_TABLE_ENUM_NAME(m) std::string_view{#m},

// The names go through a plain array: std::array's deduction guide is a fold expression, which clang limits
// to 256 operands, and the largest tables have more members.
#define MATCH3_TABLE_ENUM(Enum, LIST)                                              \
  enum class Enum : int { LIST(MATCH3_TABLE_ENUM_MEMBER) };                        \
  template <>                                                                      \
  struct TableEnumInfo<Enum> {                                                     \
    static constexpr std::string_view typeName = #Enum;                            \
    static constexpr std::string_view nameList[] = {LIST(MATCH3_TABLE_ENUM_NAME)}; \
    static constexpr std::array names = std::to_array(nameList);                   \
  };
