#pragma once
// One matrix value of the expression parser: either an own copy or a view of a
// matrix held elsewhere (a shared view). Shared views let the large constant
// operator tables travel through parsers, chunks and results without copies.
#include <new>
#include <stdexcept>
#include <utility>

#include <Eigen/Dense>

namespace EigenLab {

template <typename Matrix>
class Value {
 public:
  using Scalar = typename Matrix::Scalar;
  using View = Eigen::Map<Matrix>;

  // A new value owns a 1x1 matrix holding zero.
  Value() : ownMatrix(Matrix::Zero(1, 1)), view(ownMatrix.data(), 1, 1) {}
  explicit Value(const Scalar& s) : ownMatrix(1, 1), view(ownMatrix.data(), 1, 1) { ownMatrix(0, 0) = s; }
  // Copies keep the kind: a local source is copied deeply, a shared one viewed.
  Value(const Value& other) : Value() { *this = other; }
  // A move takes the own storage over (views of it stay valid); the source is
  // left an empty own matrix.
  Value(Value&& other) noexcept : view(nullptr, 0, 0) { takeFrom(other); }
  Value& operator=(Value&& other) noexcept {
    if (this != &other) takeFrom(other);
    return *this;
  }
  ~Value() = default;

  Value& operator=(const Value& other) {
    if (this == &other) return *this;
    if (other.ownsData)
      setLocal(other);
    else
      setShared(other);
    return *this;
  }
  Value& operator=(const Scalar& s) {
    setLocal(s);
    return *this;
  }

  void setLocal(const Scalar& s) {
    ownMatrix.resize(1, 1);
    ownMatrix(0, 0) = s;
    mapLocal();
  }
  template <typename Derived>
  void setLocal(const Eigen::MatrixBase<Derived>& m) {
    Matrix copy = m;  // m may show this value's own storage
    ownMatrix.swap(copy);
    mapLocal();
  }
  // Takes over a freshly built matrix without copying it.
  void setLocal(Matrix&& m) {
    ownMatrix.swap(m);
    mapLocal();
  }
  // Makes a private copy of what v shows; on a shared value given itself this
  // turns the view into an own copy.
  void setLocal(const Value& v) {
    Matrix copy = v.view;
    ownMatrix.swap(copy);
    mapLocal();
  }

  // A view of a matrix that must not change (a constant table): assignments
  // through the parser to a variable holding it are refused.
  void setShared(const Matrix& m) { setShared(m.data(), m.rows(), m.cols()); }
  // A view of a writable matrix: same-shaped assignments write through to it.
  void setShared(Matrix& m) { setShared(m.data(), m.rows(), m.cols()); }
  void setShared(Matrix&&) = delete;  // a view of a temporary would dangle
  void setShared(const Scalar* data, unsigned long rows, unsigned long cols) {
    reseat(const_cast<Scalar*>(data), static_cast<Eigen::Index>(rows), static_cast<Eigen::Index>(cols));
    ownsData = false;
    readOnly = true;
  }
  void setShared(Scalar* data, unsigned long rows, unsigned long cols) {
    reseat(data, static_cast<Eigen::Index>(rows), static_cast<Eigen::Index>(cols));
    ownsData = false;
    readOnly = false;
  }
  // Shows what v shows right now; a view of a read-only view stays read-only.
  void setShared(const Value& v) {
    const bool sourceReadOnly = v.readOnly;
    reseat(const_cast<Scalar*>(v.view.data()), v.view.rows(), v.view.cols());
    ownsData = false;
    readOnly = sourceReadOnly;
  }

  void mapLocal() {
    reseat(ownMatrix.data(), ownMatrix.rows(), ownMatrix.cols());
    ownsData = true;
    readOnly = false;
  }

  // Reading needs no permission; writing goes through writableMatrix, which
  // refuses a view of a constant so that no caller can change shared tables.
  const View& matrix() const { return view; }
  View& writableMatrix() {
    if (readOnly) throw std::logic_error("Attempted to write through a read-only matrix view.");
    return view;
  }
  Matrix& local() { return ownMatrix; }
  bool isLocal() const { return ownsData; }
  // True for a shared view of a matrix registered as constant.
  bool isReadOnly() const { return readOnly; }

 private:
  void reseat(Scalar* data, Eigen::Index rows, Eigen::Index cols) { new (&view) View(data, rows, cols); }
  void takeFrom(Value& other) noexcept {
    ownMatrix = std::move(other.ownMatrix);
    ownsData = other.ownsData;
    readOnly = other.readOnly;
    if (ownsData)
      reseat(ownMatrix.data(), ownMatrix.rows(), ownMatrix.cols());
    else
      reseat(other.view.data(), other.view.rows(), other.view.cols());
    other.ownMatrix.resize(0, 0);
    other.ownsData = true;
    other.readOnly = false;
    other.reseat(other.ownMatrix.data(), 0, 0);
  }

  Matrix ownMatrix;
  View view;
  bool ownsData = true;
  bool readOnly = false;
};

}  // namespace EigenLab
