#pragma once
// Expressions of the pulse-program language: evaluated against the sequence,
// whose parameter set holds every variable's value.
#include <cstdint>
#include <string>
#include <vector>

#include "sequence/ppgNode.h"

namespace ppg {

class ExprNode : public PPGNode {
  QV_OBJECT_TAG(ExprNode, Object)

  // Defaults raise "compile value()" / "compile String()".
  virtual double value(const Bseq& seq) const;
  virtual std::string String(const Bseq& seq) const;

 protected:
  explicit ExprNode(const FileLoc& loc);
};

class ExprVariable : public ExprNode {
  QV_OBJECT_TAG(ExprVariable, ExprNode)

  ExprVariable(const FileLoc& loc, SharedText name, VarType type);
  double value(const Bseq& seq) const override;
  std::string String(const Bseq& seq) const override;
  virtual void setValue(Bseq& seq, double number) const;
  virtual void setString(Bseq& seq, const std::string& text) const;
  std::ostream& tostream(std::ostream& os, int indent) const override;

  std::string varname() const { return name; }
  VarType vartype() const { return type; }

 private:
  VarType type;     // first: it fits in the padding the base class leaves
  SharedText name;  // a program names the same few variables over and over
};

class ExprString : public ExprNode {
  QV_OBJECT_TAG(ExprString, ExprNode)

  ExprString(const FileLoc& loc, const std::string& text);
  std::string String(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  std::string text;
};

class ExprReal : public ExprNode {
  QV_OBJECT_TAG(ExprReal, ExprNode)

  ExprReal(const FileLoc& loc, double number);
  double value(const Bseq& seq) const override;
  virtual void setValue(double number);
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  double number;
};

class ExprList : public PPGNode {
  QV_OBJECT_TAG(ExprList, Object)

  explicit ExprList(const FileLoc& loc, ExprNode* first = nullptr);
  virtual double value(const Bseq& seq, unsigned idx) const;
  virtual uint64_t size() const;
  // Reads what the list needs before size() is asked (list files); no-op here.
  virtual void prepare(const Bseq& seq) const;
  ExprNode* getExprIndex(unsigned idx) const;
  void addExpr(ExprNode* expr);
  std::ostream& tostream(std::ostream& os, int indent) const override;
};

class ListFile : public ExprList {
  QV_OBJECT_TAG(ListFile, ExprList)

  // Largest list file read, in bytes.
  static constexpr uint64_t kMaxFileBytes = 4 * 1024 * 1024;

  ListFile(const FileLoc& loc, ExprNode* fileExpr);
  double value(const Bseq& seq, unsigned idx) const override;
  uint64_t size() const override;
  void prepare(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  ExprNode* fileExpr;
  mutable std::vector<double> values;
};

class ExprFunction : public ExprNode {
  QV_OBJECT_TAG(ExprFunction, ExprNode)

  ExprFunction(const FileLoc& loc, ExprList* args, std::string name);
  double value(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  ExprList* args;
  std::string name;
};

class ExprListProp : public ExprNode {
  QV_OBJECT_TAG(ExprListProp, ExprNode)

  ExprListProp(const FileLoc& loc, const std::string& name, unsigned long long prop);
  double value(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  double listValue(const Bseq& seq) const;
  std::string name;
  uint64_t prop;
};

// An expression form the simulation does not evaluate (a list element in a
// relation): parsing keeps it, evaluating it stops the compile at its place.
class ExprUnimpl : public ExprNode {
  QV_OBJECT_TAG(ExprUnimpl, ExprNode)

  explicit ExprUnimpl(const FileLoc& loc);
  double value(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;
};

class ExprUnaryOp : public ExprNode {
  QV_OBJECT_TAG(ExprUnaryOp, ExprNode)

  ExprUnaryOp(const FileLoc& loc, ExprNode* operand, int op);
  double value(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  ExprNode* operand;
  int32_t op;
};

class ExprBinaryOp : public ExprNode {
  QV_OBJECT_TAG(ExprBinaryOp, ExprNode)

  ExprBinaryOp(const FileLoc& loc, ExprNode* lhs, int op, ExprNode* rhs);
  double value(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  ExprNode* lhs;
  int32_t op;
  ExprNode* rhs;
};

// A power written in dB: the amplitude in Hz relative to the reference power
// (the parameter $DBREF, Hz at 0 dB); refused while no reference is defined.
class ExprDecibel : public ExprNode {
  QV_OBJECT_TAG(ExprDecibel, ExprNode)

  static constexpr const char* kReferenceLabel = "$DBREF";

  ExprDecibel(const FileLoc& loc, ExprNode* decibels);
  double value(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;

 private:
  ExprNode* decibels;
};

class PhaseCallNode : public ExprNode {
  QV_OBJECT_TAG(PhaseCallNode, ExprNode)

  // A reference to a phase program; the modifier is not kept.
  PhaseCallNode(const FileLoc& loc, std::string name, unsigned long long modifier);
  // A fixed phase in degrees.
  PhaseCallNode(const FileLoc& loc, ExprNode* expr);
  double value(const Bseq& seq) const override;
  std::ostream& tostream(std::ostream& os, int indent) const override;
  const std::string& phaseName() const { return name; }

 private:
  std::string name;
  ExprNode* expr = nullptr;
};

}  // namespace ppg
