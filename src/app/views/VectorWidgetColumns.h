// Sums the bars that fall into one range of pixel columns, so that a bar list
// of any length paints at most one rectangle per column: their mean height and
// byte-wise mean colour.
#pragma once
#include "tb/tb_color.h"

class VectorWidgetColumns {
 public:
  struct Mean {
    double height;
    tb::TBColor color;
  };

  void add(double height, const tb::TBColor& color) {
    ++count_;
    height_ += height;
    r_ += color.r;
    g_ += color.g;
    b_ += color.b;
    a_ += color.a;
  }
  int count() const { return count_; }

  // The mean of the pending bars (count() must be positive); starts anew.
  Mean take() {
    const Mean mean{height_ / count_,
                    tb::TBColor(int(r_ / count_), int(g_ / count_), int(b_ / count_), int(a_ / count_))};
    *this = VectorWidgetColumns();
    return mean;
  }

 private:
  int count_ = 0;
  double height_ = 0;
  long long r_ = 0, g_ = 0, b_ = 0, a_ = 0;
};
