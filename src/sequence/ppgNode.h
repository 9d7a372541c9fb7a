#pragma once
// Base classes of the pulse-program syntax tree: every node keeps its place in
// the program text and owns its children; statements compile into a Timeline
// and know their length in ticks; channel-bound statements name their channel.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "foundation/Object.h"
#include "sequence/FileLoc.h"
#include "sequence/ppgChildList.h"
#include "sequence/ppgNodeArena.h"
#include "sequence/ppgTokens.h"
#include "sim/Channel.h"

class Timeline;

namespace ppg {

class Bseq;
class ExprVariable;

class PPGNode : public Object {
 public:
  enum add_where_t { ADD_BACK = 0, ADD_FRONT = 1 };

  ~PPGNode() override;
  const char* type_name() const override = 0;

  // Nodes live in blocks (sequence/ppgNodeArena.h); none needs more than 8-byte alignment.
  static void* operator new(std::size_t bytes) { return node_arena::allocate(bytes); }
  static void operator delete(void* node) noexcept { node_arena::release(node); }
  static void* operator new(std::size_t, std::align_val_t) = delete;

  const FileLoc& loc() const { return location; }
  PPGNode* parent() const { return parentNode; }
  void setParent(PPGNode* node) { parentNode = node; }
  // Owned alone: a shared owner would cost each node a separate count block.
  ChildList& children() { return childNodes; }
  const ChildList& children() const { return childNodes; }

  virtual std::ostream& tostream(std::ostream& os, int indent) const = 0;
  // One line per node, depth first.
  virtual void treedump(std::ostream& os, const Bseq& seq, int indent) const;
  virtual void addChild(std::unique_ptr<PPGNode> child, add_where_t where = ADD_BACK);
  // Takes ownership of a node just made with new.
  virtual void addChild(PPGNode* child, add_where_t where = ADD_BACK);
  // Puts the nodes, in their order, before the present children in one move.
  void prependChildren(std::vector<std::unique_ptr<PPGNode>> nodes);

 protected:
  explicit PPGNode(const FileLoc& loc);

  // Nodes that name some of their children (a pulse's length, a statement's
  // channel) keep their positions, a byte each, instead of pointers: children
  // are only ever added behind those.
  static constexpr uint8_t kNoChild = 0xff;
  // Adds the child at the back and answers its position (kNoChild for none).
  uint8_t addNamedChild(PPGNode* child);
  PPGNode* childAt(uint8_t position) const { return position == kNoChild ? nullptr : childNodes[position].get(); }

 private:
  PPGNode* parentNode = nullptr;
  ChildList childNodes;
  // Last, and free to share its padding: the first small member of a derived
  // node (a statement's alignment, a variable's type) fills the 4 bytes after
  // it, so that a long program's nodes each come in a smaller allocation.
  [[no_unique_address]] FileLoc location;
};

std::ostream& operator<<(std::ostream& os, const PPGNode& node);

class ActionNode : public PPGNode {
  QV_OBJECT_TAG(ActionNode, Object)

  // Statement status: 0 go on, 1 end of program, anything else stops the compile.
  virtual int32_t compile(Bseq& seq, Timeline& tl) const = 0;
  // Length in ticks of 1 ns.
  virtual uint64_t duration(const Bseq& seq) const;

  uint64_t getAlignment() const { return alignment; }
  void setAlignment(unsigned long long align) { alignment = static_cast<uint32_t>(align); }

 protected:
  explicit ActionNode(const FileLoc& loc);

 private:
  uint32_t alignment = 0;  // a token code (CENTER, RALIGN, ...) or 0
};

class HasChannels : public ActionNode {
  QV_OBJECT_TAG(HasChannels, ActionNode)

  // Sets the channel written after the statement; a second one is an error.
  void setChannel(std::unique_ptr<ExprVariable> var);
  ExprVariable* chanNameVar() const;
  bool isDefaultChan() const { return channelAt == kNoChild; }
  // The channel name the statement uses ("f1" when none was written), after
  // resolving subroutine parameters bound to channel arguments.
  std::string channelName(const Bseq& seq) const;
  virtual std::set<Channel> channels(const Bseq& seq) const;

 protected:
  explicit HasChannels(const FileLoc& loc);

 private:
  uint8_t channelAt = kNoChild;
};

// Channels of a subtree.
std::set<Channel> channels(const PPGNode& node, const Bseq& seq);
// True when a subroutine definition around the node declares the parameter.
bool isSubroutineParameter(const PPGNode& node, const std::string& name);
// Variable references of a subtree, in pre-order.
std::vector<const ExprVariable*> variables(const PPGNode* node);
// The same, one at a time: a long program holds hundreds of thousands.
void forEachVariable(const PPGNode& node, const std::function<void(const ExprVariable&)>& visit);

}  // namespace ppg

std::ostream& operator<<(std::ostream& os, const std::vector<int>& values);
