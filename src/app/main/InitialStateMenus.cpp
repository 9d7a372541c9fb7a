#include "app/main/InitialStateMenus.h"

#include <vector>

#include "app/windows/ToolWindows.h"
#include "foundation/debugx.h"

const std::array<InitialStatePair, kInitialStateCount> kInitialStates = {
    InitialStatePair{"I1x", "I1x"},
    InitialStatePair{"I1z", "I1z"},
    InitialStatePair{"I1y", "I1y"},
    InitialStatePair{"I1(+)", "I1x + i*I1y"},
    InitialStatePair{"I1(-)", "I1m"},
    InitialStatePair{"I1z+I2z+I3z", "I1z + I2z + I3z"},
    InitialStatePair{"I1z+I2z", "I1z + I2z"},
    InitialStatePair{"0Qx(I1,I2)", "I1xI2x + I1yI2y"},
    InitialStatePair{"0Qy(I1,I2)", "I1yI2x - I1xI2y"},
    InitialStatePair{"2*0Qx(I1,I2)*I3z", "2*(I1xI2xI3z + I1yI2yI3z)"},
    InitialStatePair{"2*0Qy(I1,I2)*I3z", "2*(I1yI2xI3z - I1xI2yI3z)"},
    InitialStatePair{"2*I1x*I2z", "2I1xI2z"},
    InitialStatePair{"2*I1y*I2z", "2I1yI2z"},
    InitialStatePair{"2*I1z*I2x", "2I1zI2x"},
    InitialStatePair{"2*I1z*I2y", "2I1zI2y"},
    InitialStatePair{"4*I1x*I2z*I3z", "4*I1xI2zI3z"},
    InitialStatePair{"4*I1y*I2z*I3z", "4*I1yI2zI3z"},
    InitialStatePair{"2*0Qx(I1,I2)*I3x", "2*(I1xI2xI3x + I1yI2yI3x)"},
    InitialStatePair{"2*0Qy(I1,I2)*I3x", "2*(I1yI2xI3x - I1xI2yI3x)"},
    InitialStatePair{"2*0Qx(I1,I2)*I3y", "2*(I1xI2xI3y + I1yI2yI3y)"},
    InitialStatePair{"2*0Qy(I1,I2)*I3y", "2*(I1yI2xI3y - I1xI2yI3y)"},
    InitialStatePair{"2Qx(I1,I2)", "(I1xI2x - I1yI2y)"},
    InitialStatePair{"2Qy(I1,I2)", "(I1xI2y + I1yI2x)"},
    InitialStatePair{"2*2Qx(I1,I2)*I3z", "2*(I1xI2xI3z - I1yI2yI3z)"},
    InitialStatePair{"2*2Qy(I1,I2)*I3z", "2*(I1yI2xI3z + I1xI2yI3z)"},
    InitialStatePair{"2*3Qx(I1,I2,I3)", "2*( I1xI2xI3x - I1xI2yI3y - I1yI2xI3y - I1yI2yI3x)"},
    InitialStatePair{"2*3Qy(I1,I2,I3)", "2*(-I1yI2yI3y + I1xI2xI3y + I1xI2yI3x + I1yI2xI3x)"},
    InitialStatePair{"I1(+)*I2(-)", "I1pI2m"},
    InitialStatePair{"I1(-)*I2(+)", "I1mI2p"},
    InitialStatePair{"2*I1(+)*I2(-)*I3z", "2*I1pI2mI3z"},
    InitialStatePair{"2*I1(-)*I2(+)*I3z", "2*I1mI2pI3z"},
    InitialStatePair{"2*I1(+)*I2z", "2*I1pI2z"},
    InitialStatePair{"2*I1(-)*I2z", "2*I1mI2z"},
    InitialStatePair{"2*I1z*I2(+)", "2*I1zI2p"},
    InitialStatePair{"2*I1z*I2(-)", "2*I1zI2m"},
    InitialStatePair{"4*I1(+)*I2z*I3z", "4*I1pI2zI3z"},
    InitialStatePair{"4*I1(-)*I2z*I3z", "4*I1mI2zI3z"},
    InitialStatePair{"2*I1(+)*I2(-)*I3(+)", "2*I1pI2mI3p"},
    InitialStatePair{"2*I1(-)*I2(+)*I3(+)", "2*I1mI2pI3p"},
    InitialStatePair{"2*I1(+)*I2(-)*I3(-)", "2*I1pI2mI3m"},
    InitialStatePair{"2*I1(-)*I2(+)*I3(-)", "2*I1mI2pI3m"},
    InitialStatePair{"I1(+)*I2(+)", "I1pI2p"},
    InitialStatePair{"I1(-)*I2(-)", "I1mI2m"},
    InitialStatePair{"2*I1(+)*I2(+)*I3z", "2*I1pI2pI3z"},
    InitialStatePair{"2*I1(-)*I2(-)*I3z", "2*I1mI2mI3z"},
    InitialStatePair{"2*I1(+)*I2(+)*I3(+)", "2*I1pI2pI3p"},
    InitialStatePair{"2*I1(-)*I2(-)*I3(-)", "2*I1mI2mI3m"},
    InitialStatePair{"Singlet(12)", "(I1xI2x + I1yI2y + I1zI2z)"},
    InitialStatePair{"|0><0|", "|0><0|"},
    InitialStatePair{"|1><1|", "|1><1|"},
    InitialStatePair{"|00><00|", "|00><00|"},
    InitialStatePair{"|01><01|", "|01><01|"},
    InitialStatePair{"Bell |ψ+><ψ+|", "sqrt(1/2)*((|00>+|11>)*(<00|+<11|))"},
    InitialStatePair{"|000><000|", "|000><000|"},
    InitialStatePair{"|001><001|", "|001><001|"},
    InitialStatePair{"Bell |ψ+><ψ+| ", "sqrt(1/2)*((|000>+|111>)*(<000|+<111|))"},
};

void AddInitialStates(InitialStateTable& table, const InitialStatePair* pairs, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const tb::TBID id(pairs[i].label);
    if (table.count(id)) {
      QVLOG(ERROR, "tbid collision");
      continue;
    }
    table.emplace(id, pairs[i].expression);
  }
}

InitialStateTable MakeInitialStateTable() {
  InitialStateTable table;
  AddInitialStates(table, kInitialStates.data(), kInitialStates.size());
  return table;
}

namespace {

struct MenuNode {
  const char* label;
  std::vector<MenuNode> children;
};

void AppendNodes(tb::TBGenericStringItemSource& source, const std::vector<MenuNode>& nodes) {
  for (const MenuNode& node : nodes) {
    if (node.children.empty()) {
      source.AddItem(new tb::TBGenericStringItem(node.label));
      continue;
    }
    auto* sub = new tb::TBGenericStringItemSource;
    source.AddItem(new tb::TBGenericStringItem(node.label, sub));
    AppendNodes(*sub, node.children);
  }
}

const std::vector<MenuNode>& MenuTree(unsigned spins) {
  static const std::vector<MenuNode> one = {
      MenuNode{"I1z", {}},   MenuNode{"I1x", {}},
      MenuNode{"I1y", {}},   MenuNode{"I1(+)", {}},
      MenuNode{"I1(-)", {}}, MenuNode{"Pure States", {MenuNode{"|0><0|", {}}, MenuNode{"|1><1|", {}}}}};
  static const std::vector<MenuNode> two = {
      MenuNode{"I1z", {}},
      MenuNode{"I1x", {}},
      MenuNode{"I1(+)", {}},
      MenuNode{"I1z+I2z", {}},
      MenuNode{"MQ (x/y ops.)",
               {MenuNode{"0Q(I1,I2)", {MenuNode{"0Qx(I1,I2)", {}}, MenuNode{"0Qy(I1,I2)", {}}}},
                MenuNode{"1Q(I1)", {MenuNode{"I1x", {}}, MenuNode{"I1y", {}}}},
                MenuNode{"1Q(I1,I2)",
                         {MenuNode{"2*I1x*I2z", {}}, MenuNode{"2*I1y*I2z", {}}, MenuNode{"2*I1z*I2x", {}},
                          MenuNode{"2*I1z*I2y", {}}}},
                MenuNode{"2Q(I1,I2)", {MenuNode{"2Qx(I1,I2)", {}}, MenuNode{"2Qy(I1,I2)", {}}}}}},
      MenuNode{"MQ (+/- ops.)",
               {MenuNode{"0Q(I1,I2)", {MenuNode{"I1(+)*I2(-)", {}}, MenuNode{"I1(-)*I2(+)", {}}}},
                MenuNode{"1Q(I1)", {MenuNode{"I1(+)", {}}, MenuNode{"I1(-)", {}}}},
                MenuNode{"1Q(I1,I2)",
                         {MenuNode{"2*I1(+)*I2z", {}}, MenuNode{"2*I1(-)*I2z", {}}, MenuNode{"2*I1z*I2(+)", {}},
                          MenuNode{"2*I1z*I2(-)", {}}}},
                MenuNode{"2Q(I1,I2)", {MenuNode{"I1(+)*I2(+)", {}}, MenuNode{"I1(-)*I2(-)", {}}}}}},
      MenuNode{"Singlet(12)", {}},
      MenuNode{"Pure States", {MenuNode{"|00><00|", {}}, MenuNode{"|01><01|", {}}, MenuNode{"Bell |ψ+><ψ+|", {}}}}};
  static const std::vector<MenuNode> three = {
      MenuNode{"I1z", {}},
      MenuNode{"I1x", {}},
      MenuNode{"I1(+)", {}},
      MenuNode{"I1z+I2z+I3z", {}},
      MenuNode{"MQ (x/y ops.)",
               {MenuNode{"0Q(I1,I2)", {MenuNode{"0Qx(I1,I2)", {}}, MenuNode{"0Qy(I1,I2)", {}}}},
                MenuNode{"0Q(I1,I2,I3)", {MenuNode{"2*0Qx(I1,I2)*I3z", {}}, MenuNode{"2*0Qy(I1,I2)*I3z", {}}}},
                MenuNode{"1Q(I1)", {MenuNode{"I1x", {}}, MenuNode{"I1y", {}}}},
                MenuNode{"1Q(I1,I2)",
                         {MenuNode{"2*I1x*I2z", {}}, MenuNode{"2*I1y*I2z", {}}, MenuNode{"2*I1z*I2x", {}},
                          MenuNode{"2*I1z*I2y", {}}}},
                MenuNode{"1Q(I1,I2,I3)",
                         {MenuNode{"4*I1x*I2z*I3z", {}}, MenuNode{"4*I1y*I2z*I3z", {}},
                          MenuNode{"2*0Qx(I1,I2)*I3x", {}}, MenuNode{"2*0Qy(I1,I2)*I3x", {}},
                          MenuNode{"2*0Qx(I1,I2)*I3y", {}}, MenuNode{"2*0Qy(I1,I2)*I3y", {}}}},
                MenuNode{"2Q(I1,I2)", {MenuNode{"2Qx(I1,I2)", {}}, MenuNode{"2Qy(I1,I2)", {}}}},
                MenuNode{"2Q(I1,I2,I3)", {MenuNode{"2*2Qx(I1,I2)*I3z", {}}, MenuNode{"2*2Qy(I1,I2)*I3z", {}}}},
                MenuNode{"3Q(I1,I2,I3)", {MenuNode{"2*3Qx(I1,I2,I3)", {}}, MenuNode{"2*3Qy(I1,I2,I3)", {}}}}}},
      MenuNode{"MQ (+/- ops.)",
               {MenuNode{"0Q(I1,I2)", {MenuNode{"I1(+)*I2(-)", {}}, MenuNode{"I1(-)*I2(+)", {}}}},
                MenuNode{"0Q(I1,I2,I3)", {MenuNode{"2*I1(+)*I2(-)*I3z", {}}, MenuNode{"2*I1(-)*I2(+)*I3z", {}}}},
                MenuNode{"1Q(I1)", {MenuNode{"I1(+)", {}}, MenuNode{"I1(-)", {}}}},
                MenuNode{"1Q(I1,I2)",
                         {MenuNode{"2*I1(+)*I2z", {}}, MenuNode{"2*I1(-)*I2z", {}}, MenuNode{"2*I1z*I2(+)", {}},
                          MenuNode{"2*I1z*I2(-)", {}}}},
                MenuNode{"1Q(I1,I2,I3)",
                         {MenuNode{"4*I1(+)*I2z*I3z", {}}, MenuNode{"4*I1(-)*I2z*I3z", {}},
                          MenuNode{"2*I1(+)*I2(-)*I3(+)", {}}, MenuNode{"2*I1(-)*I2(+)*I3(+)", {}},
                          MenuNode{"2*I1(+)*I2(-)*I3(-)", {}}, MenuNode{"2*I1(-)*I2(+)*I3(-)", {}}}},
                MenuNode{"2Q(I1,I2)", {MenuNode{"I1(+)*I2(+)", {}}, MenuNode{"I1(-)*I2(-)", {}}}},
                MenuNode{"2Q(I1,I2,I3)", {MenuNode{"2*I1(+)*I2(+)*I3z", {}}, MenuNode{"2*I1(-)*I2(-)*I3z", {}}}},
                MenuNode{"3Q(I1,I2,I3)", {MenuNode{"2*I1(+)*I2(+)*I3(+)", {}}, MenuNode{"2*I1(-)*I2(-)*I3(-)", {}}}}}},
      MenuNode{"Singlet(12)", {}},
      MenuNode{"Pure States",
               {MenuNode{"|000><000|", {}}, MenuNode{"|001><001|", {}}, MenuNode{"Bell |ψ+><ψ+| ", {}}}}};
  return spins == 2 ? two : spins == 3 ? three : one;
}

}  // namespace

std::unique_ptr<tb::TBGenericStringItemSource> MakeInitialStateMenu(unsigned spins) {
  auto menu = std::make_unique<tb::TBGenericStringItemSource>();
  AppendNodes(*menu, MenuTree(spins));
  menu->AddItem(new tb::TBGenericSeparatorItem);
  for (const char* label : ToolWindowMenuLabels(ToolMenu::InitialState))
    menu->AddItem(new tb::TBGenericStringItem(label));
  return menu;
}
