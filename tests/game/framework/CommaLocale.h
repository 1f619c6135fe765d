#pragma once
// Makes the process locale one with a decimal comma and "." groups for the life of the object: a named
// comma locale for the C functions when one is installed, and always a C++ global locale with such a facet.

#include <clocale>
#include <locale>
#include <string>

namespace testsupport {

class ScopedCommaLocale {
 public:
  ScopedCommaLocale() {
    const char* was = std::setlocale(LC_ALL, nullptr);
    oldC_ = was ? was : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
      if (std::setlocale(LC_ALL, name)) {
        namedC_ = true;
        break;
      }
    // The locale owns its facets; handing it a new'ed facet is how a facet is installed.
    oldCpp_ = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  }
  ~ScopedCommaLocale() {
    std::locale::global(oldCpp_);
    std::setlocale(LC_ALL, oldC_.c_str());
  }
  ScopedCommaLocale(const ScopedCommaLocale&) = delete;
  ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

  // Whether the C functions (printf, strtod) use a comma too.
  bool namedC() const { return namedC_; }

 private:
  struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  std::string oldC_;
  std::locale oldCpp_;
  bool namedC_ = false;
};

}  // namespace testsupport
