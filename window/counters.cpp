// counters.cpp -- the score bar's counters, which keep their counts only in their text.
#include <string>

#include "window/ski_form.h"

std::int64_t SkiForm::Count(const platform::Label& counter) {
  // The texts are written only as digits ("00" at start), so reading the digits is the count.
  std::int64_t count = 0;
  for (char digit : counter.Caption) {
    if (digit < '0' || digit > '9') break;
    count = count * 10 + (digit - '0');
  }
  return count;
}

void SkiForm::CountUp(platform::Label& counter) {
  counter.Caption = std::to_string(Count(counter) + 1);
}
