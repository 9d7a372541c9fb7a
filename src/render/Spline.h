#pragma once
// Natural cubic spline through values Y at strictly increasing knots X; each
// component of a vector Y is an independent spline over the same knots.
#include <algorithm>
#include <vector>

// Reports a refused spline (1: sizes differ, 2: fewer than three points).
void splineConstructionError(int reason);

template <class X, class Y>
class Spline {
 public:
  struct Element {
    X x;
    Y a, b, c, d;
    explicit Element(X x) : x(x), a(0), b(0), c(0), d(0) {}
    Element(X x, Y a, Y b, Y c, Y d) : x(x), a(a), b(b), c(c), d(d) {}
    Y eval(X const& t) const {
      const X h = t - x;
      return ((a + b * h) + c * (h * h)) + d * ((h * h) * h);
    }
    bool operator<(Element const& other) const { return x < other.x; }
  };

  // Knots must increase strictly; a refused spline has no elements and gives zero.
  Spline(std::vector<X> const& xs, std::vector<Y> const& ys) {
    if (xs.size() != ys.size()) {
      splineConstructionError(1);
      return;
    }
    if (xs.size() < 3) {
      splineConstructionError(2);
      return;
    }
    const size_t n = xs.size() - 1;
    std::vector<X> h(n), l(n + 1), mu(n + 1);
    std::vector<Y> z(n + 1, Y(0)), c(n + 1, Y(0)), b(n, Y(0)), d(n, Y(0));
    for (size_t i = 0; i < n; ++i) h[i] = xs[i + 1] - xs[i];
    l[0] = X(1);
    mu[0] = X(0);
    for (size_t i = 1; i < n; ++i) {
      l[i] = X(2) * (xs[i + 1] - xs[i - 1]) - h[i - 1] * mu[i - 1];
      mu[i] = h[i] / l[i];
      const Y alpha = (X(3) / h[i]) * (ys[i + 1] - ys[i]) - (X(3) / h[i - 1]) * (ys[i] - ys[i - 1]);
      z[i] = (alpha - h[i - 1] * z[i - 1]) / l[i];
    }
    c[n] = Y(0);
    for (size_t k = n; k-- > 0;) {
      c[k] = z[k] - mu[k] * c[k + 1];
      b[k] = (ys[k + 1] - ys[k]) / h[k] - h[k] * (c[k + 1] + X(2) * c[k]) / X(3);
      d[k] = (c[k + 1] - c[k]) / (X(3) * h[k]);
    }
    _elements.reserve(n);
    for (size_t k = 0; k < n; ++k) _elements.emplace_back(xs[k], ys[k], b[k], c[k], d[k]);
  }

  // Below the first knot and beyond the last the end cubics extrapolate.
  Y interpolate(X const& t) const {
    if (_elements.empty()) return Y(0);
    auto it = std::lower_bound(_elements.begin(), _elements.end(), Element(t));
    if (it != _elements.begin()) --it;
    return it->eval(t);
  }
  Y operator()(X const& t) const { return interpolate(t); }

  std::vector<Element> const& elements() const { return _elements; }

 private:
  std::vector<Element> _elements;
};
