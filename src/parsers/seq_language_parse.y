/* LALR(1) grammar of the pulse-program language. Builds the syntax tree of a
   ppg::Bseq while it parses; names defined on one line change how later lines
   are scanned, so definitions end at a line end. */
%define api.pure full
%define api.prefix {bseq_yy}
%define parse.error verbose
%define parse.trace
%locations
%parse-param {ppg::Bseq& seq} {void* scanner}
%lex-param {ppg::Bseq& seq} {void* scanner}
%expect 0

%code requires {
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "parsers/ppgBuild.h"
#include "sequence/ppgNodes.h"

#define BSEQ_YYLTYPE FileLoc
#define BSEQ_YYLTYPE_IS_DECLARED 1

ppg::ExprVariable* newexprvar(ppg::Bseq& seq, FileLoc& loc, char* text, ppg::VarType type);
}

%union {
  double num;
  char* str;
  int code;
  ppg::ActionNode* act;
  ppg::ExprNode* expr;
  ppg::ExprVariable* var;
  ppg::ExprList* list;
  ppg::SeriesNode* series;
  ppg::ParallelNode* group;
  ppg::PulseNode* pulse;
  ppg::PhaseCallNode* phase;
  ppg::LoopNode* loop;
  PhaseList* ints;
  PhaseDrafts* drafts;
  ActionList* actions;
  SymbolKind kind;
}

%code {
#include <cstring>
#include <exception>
#include <stdexcept>

int bseq_yylex(BSEQ_YYSTYPE* yylval, FileLoc* yylloc, ppg::Bseq& seq, void* scanner);
int bseq_yyscan(BSEQ_YYSTYPE* yylval, FileLoc* yylloc, ppg::Bseq& seq, void* scanner);
void bseq_yyerror(FileLoc* loc, ppg::Bseq& seq, void* scanner, const char* message);

// The parser's stacks cannot grow with a location type that owns strings, so
// they start large; deeper nesting is refused as "memory exhausted" at its place.
#define YYINITDEPTH 4000
#define YYMAXDEPTH 4000

namespace {

using namespace ppg;
using namespace ppg::build;

ExprVariable* takeVar(Bseq& seq, FileLoc& loc, char*& text, VarType type) {
  char* name = text;
  text = nullptr;
  return newexprvar(seq, loc, name, type);
}

}  // namespace

#define YYLLOC_DEFAULT(Current, Rhs, N) joinLocations((Current), (Rhs), (N), seq)

// Errors from the symbol table and the nodes end the parse at their place. An
// action takes its values into owners (hold, takeText) before the guarded code
// and sets $$ after it: on YYABORT bison releases the stack below the rule only.
#define GUARDED(loc, ...)                                             \
  try {                                                               \
    __VA_ARGS__                                                       \
  } catch (const ppg::Loc_Error& located) {                           \
    seq.last_error = located;                                         \
    YYABORT;                                                          \
  } catch (const std::exception& failure) {                           \
    seq.last_error = ppg::Loc_Error((loc), std::string(": ") + failure.what() + "\n"); \
    YYABORT;                                                          \
  }
}

%destructor { std::free($$); } <str>
%destructor { delete $$; } <act> <expr> <var> <list> <series> <group> <pulse> <phase> <loop> <ints> <drafts> <actions>

/* Token codes that the tree stores and compares. */
%token <str> PULSEID 601 DELAYID 602 LABELID 603 PHASEID 604 CHANNELID 605 LOOPREGID 606
%token <str> SHAPEID 607 FREQID 608 GRADID 609 CNSTID 610 SUBRID 611 PLEVELID 612
%token CHANNEL 620 PHASE 621 DELAY 622 ANY 623
%token CENTER 630 RALIGN 631 LALIGN 632 REFALIGN 633
%token PLUS_EQ 640 MINUS_EQ 641 EQUAL 642 NOTEQUAL 643 GREATEREQ 644 LESSEQ 645 LOGAND 646 LOGOR 647
%token INC 650 DEC 651 RES 652 LIST_LEN 655 LIST_IDX 656 LIST_MAX 657
%token <num> WR 660
%token ZE 661 ZD 662
%token <num> IFILE 663
%token SYNC 664
%token SFO 670 BF 671 PPM 672 HZ 673

%token <str> ID STRING QFILTER
%token <num> INTEGER REAL FIXED_DELAY FIXED_PULSE FIXED_PHASE
%token <num> GO RCYC GOSC MC CPD CPDS GRON GPN
%token NL FIXED_PULSE_DEG DEG DB AUTO PHMOD_R
%token LO TO TIMES EXIT IF ELSE SUBROUTINE SUBR PRINT PRINTF PROSOL RELATIONS
%token DEFINE PULSE FREQUENCY LOOPCOUNTER PROPAGATOR LIST POWER AMPLITUDE GRADIENT LGRAD
%token CW HD DO FQ DCCORR GROFF GRAD IGRAD ZGRAD CTRLGRAD
%token AQSEQ BASEOPT_ECHO GATEPULSE SETNMR INCDEL IVC IVP IVD IPU ST
%token GOTO FINALLY GRAD_BLOCK DWELLMODE MC_CLAUSE RF SETGRAD DGRAD ADC SYREC RESET
%token MOD NOT

%precedence THEN_ALONE
%precedence ELSE
%left LOGOR
%left LOGAND
%left EQUAL NOTEQUAL
%left '<' '>' GREATEREQ LESSEQ
%left '+' '-'
%left '*' '/' MOD
%right UNARY

%type <series> lines block
%type <drafts> phases phase_def
%type <ints> pelems pelem
%type <str> label defname lref
%type <act> stmt lastline pulse_line pgroup pitems pitem pulse_stmt delay_core delay_line delay_item grp_effect
%type <act> side_effect quoted c_stmt c_else if_stmt subr_def subr_call
%type <act> define decouple power_stmt freq_stmt fileop unimpl
%type <actions> c_stmts
%type <group> side_effects aligned_group agroups ref_group ref_members
%type <pulse> pulse_core pdur
%type <phase> phase_call phase_opt
%type <loop> loop_end
%type <expr> expr factors grad_factors grad_factor ureal number count fq_arg subr_arg
%type <expr> pl_arg deg_arg len_arg defval ventry
%type <var> lvalue
%type <list> arglist subr_args params vlist ventries
%type <code> align listprop listop fqref fqunit chankind
%type <kind> defkind listkind ptype
%type <num> listpos

%%

program
  : lines {
      std::unique_ptr<SeriesNode> lines(own($1));
      seq.setRoot(lines ? lines.release() : new SeriesNode(@$, false, ""));
    }
  | lines phases { seq.setRoot(programWithPhases(hold($1), *hold($2))); }
  ;

lines
  : %empty { $$ = nullptr; }
  | lines NL { $$ = own($1); }
  | lines label NL {
      std::unique_ptr<SeriesNode> lines = hold($1);
      const std::string label = takeText($2);
      GUARDED(@2, appendLabel(seq, lines, label, @2);)
      $$ = lines.release();
    }
  | lines label stmt NL {
      std::unique_ptr<SeriesNode> lines = hold($1);
      const std::string label = takeText($2);
      std::unique_ptr<ActionNode> statement = hold($3);
      GUARDED(@2, appendLabel(seq, lines, label, @2); appendStatement(seq, lines, std::move(statement), @3);)
      $$ = lines.release();
    }
  | lines stmt NL {
      std::unique_ptr<SeriesNode> lines = hold($1);
      std::unique_ptr<ActionNode> statement = hold($2);
      GUARDED(@2, appendStatement(seq, lines, std::move(statement), @2);)
      $$ = lines.release();
    }
  ;

lastline
  : stmt { $$ = own($1); }
  ;

label
  : INTEGER { $$ = strdup(@1.text.c_str()); }
  | defname ',' { $$ = own($1); }
  ;

defname
  : ID | PULSEID | DELAYID | LABELID | PHASEID | CHANNELID | LOOPREGID | SHAPEID
  | FREQID | GRADID | CNSTID | SUBRID | PLEVELID
  ;

nls_opt
  : %empty
  | nls_opt NL
  ;

block
  : '{' lines '}' { $$ = own($2); if (!$$) $$ = new SeriesNode(@$, false, ""); }
  | '{' lines lastline '}' {
      std::unique_ptr<SeriesNode> lines = hold($2);
      std::unique_ptr<ActionNode> statement = hold($3);
      GUARDED(@3, appendStatement(seq, lines, std::move(statement), @3);)
      $$ = lines.release();
    }
  | '{' lines label lastline '}' {
      std::unique_ptr<SeriesNode> lines = hold($2);
      const std::string label = takeText($3);
      std::unique_ptr<ActionNode> statement = hold($4);
      GUARDED(@3, appendLabel(seq, lines, label, @3); appendStatement(seq, lines, std::move(statement), @4);)
      $$ = lines.release();
    }
  ;

stmt
  : pulse_line
  | delay_line
  | loop_end { $$ = own($1); }
  | loop_end FINALLY side_effects {
      /* the loop and, once it is done, its closing statements */
      auto* series = new SeriesNode(@$, own($1), true, "");
      series->addChild(own($3), PPGNode::ADD_BACK);
      $$ = series;
    }
  | ID {
      /* a statement the language does not know, such as a macro whose include
         file is missing: kept in place, it stops the compile there */
      std::free($1);
      $$ = new UnimplNode(@$, nullptr);
    }
  | IF '"' expr '"' GOTO lref {
      delete own($3);
      std::free($6);
      $$ = new UnimplNode(@$, nullptr);
    }
  | GOSC phase_opt { $$ = goNode(@$, $1 != 0, hold($2)).release(); }
  | GOSC phase_opt side_effects {
      $$ = own($3);
      $$->addChild(goNode(@1, $1 != 0, hold($2)).release(), PPGNode::ADD_FRONT);
    }
  | GOSC phase_opt FINALLY side_effects {
      /* the acquisition and, once it is done, its closing statements */
      auto* series = new SeriesNode(@$, goNode(@1, $1 != 0, hold($2)).release(), true, "");
      series->addChild(own($4), PPGNode::ADD_BACK);
      $$ = series;
    }
  | GOSC phase_opt side_effects FINALLY side_effects {
      std::unique_ptr<ParallelNode> during = hold($3);
      during->addChild(goNode(@1, $1 != 0, hold($2)).release(), PPGNode::ADD_FRONT);
      auto* series = new SeriesNode(@$, during.release(), true, "");
      series->addChild(own($5), PPGNode::ADD_BACK);
      $$ = series;
    }
  | delay_line RCYC lref {
      /* the delay runs before each jump back */
      std::unique_ptr<ActionNode> delays = hold($1);
      LoopNode* loop = scanLoop(@$, goNode(@2, $2 != 0, nullptr), takeText($3), nullptr);
      loop->addBody(std::unique_ptr<PPGNode>(delays.release()), PPGNode::ADD_FRONT);
      $$ = loop;
    }
  | delay_line RCYC lref side_effects {
      std::unique_ptr<ActionNode> delays = hold($1);
      LoopNode* loop = scanLoop(@$, goNode(@2, $2 != 0, nullptr), takeText($3), hold($4));
      loop->addBody(std::unique_ptr<PPGNode>(delays.release()), PPGNode::ADD_FRONT);
      $$ = loop;
    }
  | EXIT { $$ = new ExitNode(@$); }
  | define
  | quoted
  | if_stmt
  | subr_def
  | subr_call
  | PRINT STRING {
      auto* list = new ExprList(@2, new ExprString(@2, takeText($2)));
      $$ = new PrintfNode(@$, list);
    }
  | PRINTF '(' ')' { $$ = new PrintfNode(@$, nullptr); }
  | PRINTF '(' arglist ')' { $$ = new PrintfNode(@$, own($3)); }
  | PROSOL RELATIONS '=' '<' defname '>' { $$ = new ProsolNode(@$, takeText($5)); }
  | decouple
  | power_stmt
  | freq_stmt
  | fileop { $$ = new SeriesNode(@$, own($1), true, ""); }
  | MC TO lref mc_clauses {
      std::free($3);
      $$ = new SeriesNode(@$, new UnimplNode(@$, nullptr), true, "");
    }
  | DCCORR { $$ = new SeriesNode(@$, true, ""); }
  | unimpl
  | aligned_group { $$ = own($1); }
  | ref_group { $$ = own($1); }
  ;

/* ---- pulses, delays, gradients ---- */

pulse_line
  : pgroup { $$ = new ParallelNode(@$, own($1)); }
  | pulse_line pgroup { $$ = own($1); $$->addChild(own($2), PPGNode::ADD_BACK); }
  ;

pgroup
  : pulse_stmt
  | '(' pitems ')' { $$ = own($2); }
  | '(' pitems ')' ':' CHANNELID {
      std::unique_ptr<ActionNode> items = hold($2);
      const std::string name = takeText($5);
      GUARDED(@5, bindGroupChannel(items.get(), @5, name);)
      $$ = items.release();
    }
  ;

pitems
  : pitem
  | pitems pitem {
      $$ = own($1);
      if (auto* series = $$->safe_cast<SeriesNode>(); series && series->isInline()) {
        series->addChild(own($2), PPGNode::ADD_BACK);
      } else {
        auto* wrapped = new SeriesNode(@$, own($$), true, "");
        wrapped->addChild(own($2), PPGNode::ADD_BACK);
        $$ = wrapped;
      }
    }
  ;

pitem
  : pulse_stmt
  | delay_item
  | decouple
  | SYNC { $$ = new FileOpNode(@$, SYNC, 0); }
  | ADC phase_opt { delete own($2); $$ = new UnimplNode(@$, nullptr); }
  | SYREC { $$ = new UnimplNode(@$, nullptr); }
  | ID {
      /* a name the program does not define, as a macro whose include is missing */
      std::free($1);
      $$ = new UnimplNode(@$, nullptr);
    }
  ;

/* A delay in a channel group, with the levels and frequencies set while it runs;
   the group's channel binds them. */
delay_item
  : delay_core
  | delay_core phase_call {
      /* a phase set during a delay ("1u ph30:r", the receiver's reference) */
      delete own($1);
      delete own($2);
      $$ = new UnimplNode(@$, nullptr);
    }
  | delay_item grp_effect {
      std::unique_ptr<ActionNode> item = hold($1);
      std::unique_ptr<ActionNode> effect = hold($2);
      $$ = appendSideEffect(@$, item.release(), effect.release());
    }
  ;

grp_effect
  : power_stmt
  | freq_stmt
  | FQ fq_arg { $$ = new SetFreqNode(@$, own($2), 0, 0); }
  | FQ fq_arg '(' fqref fqunit ')' { $$ = new SetFreqNode(@$, own($2), $4, $5); }
  | PLEVELID { $$ = new PowerLevelNode(@$, takeVar(seq, @1, $1, VAR_POWER)); }
  | FREQID listpos { $$ = new SetFreqNode(@$, takeVar(seq, @1, $1, VAR_FREQ), 0, 0); }
  ;

pulse_stmt
  : pulse_core { $$ = own($1); }
  | pdur GPN grad_factors {
      std::unique_ptr<PulseNode> pulse(own($1));
      std::unique_ptr<ExprNode> scale(own($3));
      const auto number = static_cast<uint32_t>($2);
      GUARDED(@2, pulse->setChannel(channelVar(@2, "Gxyz"));)
      auto* name = new ExprVariable(@2, "GPNAM" + std::to_string(number), VAR_SHAPE);
      $$ = new GradNode(@$, number, pulse.release(), name, scale.release());
    }
  ;

pulse_core
  : pdur
  | pulse_core ':' SHAPEID {
      $$ = own($1);
      $$->setShape(takeVar(seq, @3, $3, VAR_SHAPE));
    }
  | pulse_core ':' CHANNELID {
      std::unique_ptr<PulseNode> pulse = hold($1);
      const std::string name = takeText($3);
      GUARDED(@3, pulse->setChannel(channelVar(@3, name));)
      $$ = pulse.release();
    }
  | pulse_core PLEVELID {
      std::unique_ptr<PulseNode> pulse = hold($1);
      std::unique_ptr<ExprVariable> power(takeVar(seq, @2, $2, VAR_POWER));
      GUARDED(@2, pulse->setPower(power.get()); power.release();)
      $$ = pulse.release();
    }
  | pulse_core ':' PLEVELID {
      std::unique_ptr<PulseNode> pulse = hold($1);
      std::unique_ptr<ExprVariable> power(takeVar(seq, @3, $3, VAR_POWER));
      GUARDED(@3, pulse->setPower(power.get()); power.release();)
      $$ = pulse.release();
    }
  | pulse_core phase_call {
      $$ = own($1);
      $$->setPhase(own($2));
    }
  ;

pdur
  : PULSEID factors {
      ExprNode* length = takeVar(seq, @1, $1, VAR_PULSE);
      if ($2) length = times(@$, length, own($2));
      $$ = new PulseNode(@$, length, nullptr, nullptr);
    }
  | FIXED_PULSE { $$ = new PulseNode(@$, new ExprReal(@1, $1), nullptr, nullptr); }
  | FIXED_PULSE_DEG deg_arg ',' pl_arg ',' len_arg ')' {
      $$ = new PulseNode(@$, own($6), own($2), own($4));
    }
  | FIXED_PULSE_DEG AUTO ')' { $$ = new PulseNode(@$, nullptr, nullptr, nullptr); }
  | QFILTER {
      auto* pulse = new PulseNode(@$, new ExprReal(@1, 1e-9), nullptr, nullptr);
      pulse->setChannel(channelVar(@1, takeText($1)));
      $$ = pulse;
    }
  ;

factors
  : %empty { $$ = nullptr; }
  | factors '*' ureal { $$ = $1 ? times(@$, own($1), own($3)) : own($3); }
  ;

deg_arg
  : number DEG { $$ = own($1); }
  | AUTO { $$ = nullptr; }
  ;

pl_arg
  : number DB { $$ = new ExprDecibel(@$, own($1)); }
  | number HZ { $$ = own($1); }
  | PLEVELID { $$ = takeVar(seq, @1, $1, VAR_POWER); }
  | AUTO { $$ = nullptr; }
  ;

len_arg
  : PULSEID { $$ = takeVar(seq, @1, $1, VAR_PULSE); }
  | FIXED_DELAY { $$ = new ExprReal(@1, $1); }
  | FIXED_PULSE { $$ = new ExprReal(@1, $1); }
  | AUTO { $$ = nullptr; }
  ;

ureal
  : INTEGER { $$ = new ExprReal(@1, $1); }
  | REAL { $$ = new ExprReal(@1, $1); }
  ;

number
  : ureal
  | '-' ureal { $$ = new ExprUnaryOp(@$, own($2), '-'); }
  ;

grad_factors
  : %empty { $$ = new ExprReal(@$, 1.0); }
  | grad_factors '*' grad_factor { $$ = times(@$, own($1), own($3)); }
  ;

grad_factor
  : GRADID { $$ = takeVar(seq, @1, $1, VAR_CONST); }
  | CNSTID { $$ = takeVar(seq, @1, $1, VAR_CONST); }
  | ID {
      const std::string name = takeText($1);
      GUARDED(@1, seq.symbol_define(name, CNSTID, @1);)
      $$ = new ExprVariable(@1, name, VAR_CONST);
    }
  | number
  ;

phase_call
  : PHASEID { $$ = new PhaseCallNode(@$, takeText($1), 0); }
  | PHASEID PHMOD_R { $$ = new PhaseCallNode(@$, takeText($1), 'r'); }
  | PHASEID '^' { $$ = new PhaseCallNode(@$, takeText($1), '^'); }
  | FIXED_PHASE { $$ = new PhaseCallNode(@$, new ExprReal(@1, $1)); }
  ;

phase_opt
  : %empty { $$ = nullptr; }
  | phase_call
  ;

/* Delays on one line, each with the side effects written after it. */
delay_line
  : delay_core
  | delay_line delay_core {
      std::unique_ptr<ActionNode> line = hold($1);
      std::unique_ptr<ActionNode> next = hold($2);
      $$ = appendDelay(@$, line.release(), next.release());
    }
  | delay_line side_effect {
      std::unique_ptr<ActionNode> line = hold($1);
      std::unique_ptr<ActionNode> effect = hold($2);
      $$ = appendSideEffect(@$, line.release(), effect.release());
    }
  ;

delay_core
  : DELAYID listpos factors {
      ExprNode* length = takeVar(seq, @1, $1, VAR_DELAY);
      if ($3) length = times(@$, length, own($3));
      $$ = new DelayNode(@$, length, static_cast<int32_t>($2));
    }
  | FIXED_DELAY { $$ = new DelayNode(@$, new ExprReal(@1, $1), 0); }
  ;

listpos
  : %empty { $$ = 0; }
  | '[' INTEGER ']' { $$ = $2 > 1e9 ? 1e9 : $2; }
  ;

side_effects
  : side_effect { $$ = new ParallelNode(@$, own($1)); }
  | side_effects side_effect { $$ = own($1); $$->addChild(own($2), PPGNode::ADD_BACK); }
  ;

side_effect
  : power_stmt
  | freq_stmt
  | decouple
  | GRON grad_factors { $$ = new GradNode(@$, static_cast<uint32_t>($1), nullptr, nullptr, own($2)); }
  | GROFF { $$ = new GradNode(@$, 0, nullptr, nullptr, new ExprReal(@1, 0.0)); }
  | fileop
  | MC TO lref mc_clauses { std::free($3); $$ = new UnimplNode(@$, nullptr); }
  | unimpl
  | ID { std::free($1); $$ = new UnimplNode(@$, nullptr); }
  ;

/* ---- loops and acquisitions ---- */

mc_clauses
  : %empty
  | mc_clauses MC_CLAUSE
  ;

lref
  : INTEGER { $$ = strdup(@1.text.c_str()); }
  | LABELID
  | ID
  ;

count
  : LOOPREGID { $$ = takeVar(seq, @1, $1, VAR_LOOPCOUNTER); }
  | ID {
      /* a loop counter the program does not define (nbl) */
      const std::string name = takeText($1);
      GUARDED(@1, seq.symbol_define(name, LOOPREGID, @1);)
      $$ = new ExprVariable(@1, name, VAR_LOOPCOUNTER);
    }
  | INTEGER { $$ = new ExprReal(@1, $1); }
  ;

loop_end
  : LO TO lref TIMES count { $$ = new LoopNode(@$, takeText($3), own($5), nullptr); }
  | LO TO lref TIMES count side_effects { $$ = new LoopNode(@$, takeText($3), own($5), own($6)); }
  | GO lref phase_opt { $$ = scanLoop(@$, goNode(@1, $1 != 0, hold($3)), takeText($2), nullptr); }
  | GO lref phase_opt side_effects {
      $$ = scanLoop(@$, goNode(@1, $1 != 0, hold($3)), takeText($2), hold($4));
    }
  | RCYC lref { $$ = scanLoop(@$, goNode(@1, $1 != 0, nullptr), takeText($2), nullptr); }
  | RCYC lref side_effects { $$ = scanLoop(@$, goNode(@1, $1 != 0, nullptr), takeText($2), hold($3)); }
  ;

/* ---- composition ---- */

align
  : CENTER { $$ = CENTER; }
  | RALIGN { $$ = RALIGN; }
  | LALIGN { $$ = LALIGN; }
  ;

aligned_group
  : '(' align nls_opt agroups nls_opt ')' { $$ = own($4); setAlignments($$, static_cast<uint64_t>($2)); }
  ;

agroups
  : pgroup { $$ = new ParallelNode(@$, own($1)); }
  | agroups nls_opt pgroup { $$ = own($1); $$->addChild(own($3), PPGNode::ADD_BACK); }
  ;

ref_group
  : '(' NL nls_opt REFALIGN pgroup NL nls_opt ref_members ')' {
      $$ = own($8);
      $$->setAlignment(REFALIGN);
      ActionNode* reference = own($5);
      reference->setAlignment(REFALIGN);
      $$->addChild(reference, PPGNode::ADD_FRONT);
    }
  ;

ref_members
  : align pgroup NL nls_opt {
      ActionNode* member = own($2);
      member->setAlignment(static_cast<uint64_t>($1));
      $$ = new ParallelNode(@$, member);
    }
  | ref_members align pgroup NL nls_opt {
      $$ = own($1);
      ActionNode* member = own($3);
      member->setAlignment(static_cast<uint64_t>($2));
      $$->addChild(member, PPGNode::ADD_BACK);
    }
  ;

/* ---- bookkeeping statements ---- */

decouple
  : CW { $$ = new DecoupleNode(@$, DecoupleNode::DEC_CPD, 0); }
  | HD { $$ = new DecoupleNode(@$, DecoupleNode::DEC_HD, 0); }
  | CPD { $$ = new DecoupleNode(@$, DecoupleNode::DEC_CPD, static_cast<int>($1)); }
  | CPDS { $$ = new DecoupleNode(@$, DecoupleNode::DEC_CPDS, static_cast<int>($1)); }
  | DO { $$ = new DecoupleNode(@$, DecoupleNode::DEC_DO, 0); }
  | decouple ':' CHANNELID { $$ = own($1); std::free($3); }
  | decouple PHASEID { $$ = own($1); std::free($2); }
  ;

power_stmt
  : PLEVELID ':' CHANNELID {
      auto* node = new PowerLevelNode(@$, takeVar(seq, @1, $1, VAR_POWER));
      node->setChannel(channelVar(@3, takeText($3)));
      $$ = node;
    }
  ;

freq_stmt
  : FREQID listpos ':' CHANNELID {
      auto* node = new SetFreqNode(@$, takeVar(seq, @1, $1, VAR_FREQ), 0, 0);
      node->setChannel(channelVar(@4, takeText($4)));
      $$ = node;
    }
  | FQ fq_arg ':' CHANNELID {
      auto* node = new SetFreqNode(@$, own($2), 0, 0);
      node->setChannel(channelVar(@4, takeText($4)));
      $$ = node;
    }
  | FQ fq_arg '(' fqref fqunit ')' ':' CHANNELID {
      auto* node = new SetFreqNode(@$, own($2), $4, $5);
      node->setChannel(channelVar(@8, takeText($8)));
      $$ = node;
    }
  ;

fq_arg
  : FREQID { $$ = takeVar(seq, @1, $1, VAR_FREQ); }
  | CNSTID { $$ = takeVar(seq, @1, $1, VAR_FREQ); }
  | number
  ;

fqref
  : SFO { $$ = SFO; }
  | BF { $$ = BF; }
  ;

fqunit
  : PPM { $$ = PPM; }
  | HZ { $$ = HZ; }
  ;

fileop
  : ZE { $$ = new FileOpNode(@$, ZE, 0); }
  | ZD { $$ = new FileOpNode(@$, ZD, 0); }
  | SYNC { $$ = new FileOpNode(@$, SYNC, 0); }
  | WR { $$ = new FileOpNode(@$, WR, static_cast<unsigned long long>($1)); }
  | IFILE { $$ = new FileOpNode(@$, IFILE, static_cast<unsigned long long>($1)); }
  ;

listop
  : INC { $$ = INC; }
  | DEC { $$ = DEC; }
  | RES { $$ = RES; }
  ;

unimpl
  : placeholder { $$ = new UnimplNode(@$, nullptr); }
  | PULSEID listop { $$ = new ListOpNode(@$, takeText($1), static_cast<unsigned long long>($2)); }
  | DELAYID listop { $$ = new ListOpNode(@$, takeText($1), static_cast<unsigned long long>($2)); }
  | PLEVELID listop { $$ = new ListOpNode(@$, takeText($1), static_cast<unsigned long long>($2)); }
  | FREQID listop { $$ = new ListOpNode(@$, takeText($1), static_cast<unsigned long long>($2)); }
  | LOOPREGID listop { $$ = new ListOpNode(@$, takeText($1), static_cast<unsigned long long>($2)); }
  | CNSTID listop { $$ = new ListOpNode(@$, takeText($1), static_cast<unsigned long long>($2)); }
  | GRADID listop { $$ = new ListOpNode(@$, takeText($1), static_cast<unsigned long long>($2)); }
  ;

/* An increment with a factor or an offset: "ip8*2", "ip2+cnst22". */
incr_steps
  : incr_op incr_operand
  | incr_steps incr_op incr_operand
  ;

incr_op
  : '*'
  | '+'
  | '-'
  ;

incr_operand
  : ureal { delete own($1); }
  | defname { std::free($1); }
  ;

placeholder
  : AQSEQ INTEGER
  | BASEOPT_ECHO
  | GATEPULSE INTEGER
  | SETNMR
  | CTRLGRAD INTEGER
  | INCDEL
  | IVC
  | IVP
  | IVP incr_steps
  | IVD
  | IPU
  | ST
  | IGRAD defname { std::free($2); }
  | SETGRAD defname { std::free($2); }
  | DGRAD defname { std::free($2); }
  | RESET
  | RESET ':' CHANNELID { std::free($3); }
  | WR TO lref { std::free($3); }
  | ADC
  | ADC phase_call { delete own($2); }
  | SYREC
  | ZGRAD defname { std::free($2); }
  | GOTO lref { std::free($2); }
  | GRAD_BLOCK
  | DWELLMODE
  | RF
  ;

/* ---- definitions ---- */

define
  : DEFINE defkind defname defval {
      GUARDED(@3, $$ = defineScalar(seq, @$, takeText($3), @3, $2, hold($4));)
    }
  | DEFINE chankind defname '=' STRING {
      GUARDED(@3, $$ = defineChannel(seq, @$, takeText($3), @3, static_cast<VarType>($2), takeText($5), @5);)
    }
  | DEFINE LIST '<' listkind '>' defname '=' vlist {
      GUARDED(@6, $$ = defineList(seq, @$, takeText($6), @6, $4, hold($8));)
    }
  | DEFINE LIST '<' ID ',' INTEGER '>' defname {
      /* a list kind the simulation does not know ("list<grad_scalar, 384>") */
      const std::string kind = takeText($4);
      GUARDED(@8, $$ = defineUnknownList(seq, @$, kind, takeText($8), @8, nullptr);)
    }
  | DEFINE LIST '<' ID ',' INTEGER '>' defname '=' vlist {
      const std::string kind = takeText($4);
      std::unique_ptr<ExprList> values = hold($10);
      GUARDED(@8, $$ = defineUnknownList(seq, @$, kind, takeText($8), @8, std::move(values));)
    }
  | LGRAD defname '=' expr {
      GUARDED(@2, $$ = defineList(seq, @$, takeText($2), @2, SymbolKind{GRADID, VAR_GRADIENT}, hold($4));)
    }
  ;

defkind
  : PULSE { $$ = {PULSEID, VAR_PULSE}; }
  | DELAY { $$ = {DELAYID, VAR_DELAY}; }
  | FREQUENCY { $$ = {FREQID, VAR_FREQ}; }
  | LOOPCOUNTER { $$ = {LOOPREGID, VAR_LOOPCOUNTER}; }
  ;

chankind
  : CHANNEL { $$ = VAR_CHANNEL; }
  | PROPAGATOR { $$ = VAR_PROPAGATOR; }
  ;

defval
  : %empty { $$ = nullptr; }
  | '=' '{' '$' defname '}' { $$ = new ExprVariable(@$, "$" + takeText($4), VAR_CONST); }
  ;

listkind
  : PULSE { $$ = {PULSEID, VAR_PULSE}; }
  | DELAY { $$ = {DELAYID, VAR_DELAY}; }
  | FREQUENCY { $$ = {FREQID, VAR_FREQ}; }
  | POWER { $$ = {PLEVELID, VAR_POWER}; }
  | AMPLITUDE { $$ = {PLEVELID, VAR_AMPLITUDE}; }
  | GRADIENT { $$ = {CNSTID, VAR_GRADIENT}; }
  | LOOPCOUNTER { $$ = {LOOPREGID, VAR_LOOPCOUNTER}; }
  ;

vlist
  : '{' ventries vgap '}' { $$ = own($2); }
  | '{' vgap fqref fqunit ventries vgap '}' {
      /* frequencies relative to a reference ("{sfo hz, 0.0, cnst30}"): the values as written */
      $$ = own($5);
    }
  | '<' defname '>' { $$ = new ListFile(@$, new ExprString(@2, takeText($2))); }
  | '<' STRING '>' { $$ = new ListFile(@$, new ExprString(@2, takeText($2))); }
  | '<' '$' defname '>' { $$ = new ListFile(@$, new ExprVariable(@$, "$" + takeText($3), VAR_LISTFILE)); }
  | '{' '$' defname '}' { std::free($3); $$ = new ListFile(@$, new ExprString(@$, "unfinished")); }
  ;

/* Values apart by blanks, commas or line ends. */
vgap
  : %empty
  | vgap NL
  | vgap ','
  ;

ventries
  : vgap ventry { $$ = new ExprList(@$, own($2)); }
  | ventries vgap ventry { $$ = own($1); $$->addExpr(own($3)); }
  ;

ventry
  : number
  | FIXED_DELAY { $$ = new ExprReal(@1, $1); }
  | CNSTID { $$ = takeVar(seq, @1, $1, VAR_CONST); }
  | '-' CNSTID { $$ = new ExprUnaryOp(@$, takeVar(seq, @2, $2, VAR_CONST), '-'); }
  ;

/* ---- statements between double quotes ---- */

quoted
  : '"' c_stmts '"' { std::unique_ptr<ActionList> list(own($2)); $$ = list->release(@$); }
  ;

c_stmts
  : c_stmt { $$ = new ActionList(); $$->items.push_back(own($1)); }
  | c_stmts ';' c_stmt { $$ = own($1); $$->items.push_back(own($3)); }
  | c_stmts ';' { $$ = own($1); }
  ;

c_stmt
  : lvalue '=' expr { $$ = new AssignNode(@$, own($1), '=', own($3)); }
  | lvalue PLUS_EQ expr { $$ = new AssignNode(@$, own($1), PLUS_EQ, own($3)); }
  | lvalue MINUS_EQ expr { $$ = new AssignNode(@$, own($1), MINUS_EQ, own($3)); }
  | lvalue '=' STRING { $$ = new AssignNode(@$, own($1), '=', new ExprString(@3, takeText($3))); }
  | IF '(' expr ')' '{' c_stmts '}' c_else {
      std::unique_ptr<ActionList> list(own($6));
      ActionNode* then = list->release(@6);
      $$ = new IfElseNode(@$, own($3), then, own($8));
    }
  | IF '(' expr ')' c_stmt %prec THEN_ALONE { $$ = new IfElseNode(@$, own($3), own($5), nullptr); }
  | IF '(' expr ')' c_stmt ELSE c_stmt { $$ = new IfElseNode(@$, own($3), own($5), own($7)); }
  | defname LIST_IDX '=' expr { std::free($1); delete own($4); $$ = new UnimplNode(@$, nullptr); }
  ;

c_else
  : %empty %prec THEN_ALONE { $$ = nullptr; }
  | ELSE '{' c_stmts '}' { std::unique_ptr<ActionList> list(own($3)); $$ = list->release(@3); }
  ;

lvalue
  : PULSEID { $$ = takeVar(seq, @1, $1, VAR_PULSE); }
  | DELAYID { $$ = takeVar(seq, @1, $1, VAR_DELAY); }
  | FREQID { $$ = takeVar(seq, @1, $1, VAR_FREQ); }
  | LOOPREGID { $$ = takeVar(seq, @1, $1, VAR_LOOPCOUNTER); }
  | CNSTID { $$ = takeVar(seq, @1, $1, VAR_CONST); }
  | PLEVELID { $$ = takeVar(seq, @1, $1, VAR_POWER); }
  | SHAPEID { $$ = takeVar(seq, @1, $1, VAR_SHAPE); }
  | ID {
      /* A name first given a value between quotes is a delay (DELTA, TAU, ...). */
      const std::string name = takeText($1);
      GUARDED(@1, seq.symbol_define(name, DELAYID, @1);)
      $$ = new ExprVariable(@1, name, VAR_DELAY);
    }
  ;

/* ---- conditions and subroutines ---- */

if_stmt
  : IF '(' expr ')' nls_opt block { $$ = new IfElseNode(@$, own($3), own($6), nullptr); }
  | IF '(' expr ')' nls_opt block ELSE nls_opt block { $$ = new IfElseNode(@$, own($3), own($6), own($9)); }
  | IF '"' expr '"' nls_opt block { $$ = new IfElseNode(@$, own($3), own($6), nullptr); }
  | IF '"' expr '"' nls_opt block ELSE nls_opt block { $$ = new IfElseNode(@$, own($3), own($6), own($9)); }
  ;

subr_def
  : SUBROUTINE defname '(' { seq.symbol_pushcontext(); } params ')' nls_opt block {
      const std::string name = takeText($2);
      std::unique_ptr<ExprList> params(own($5));
      std::unique_ptr<SeriesNode> body(own($8));
      GUARDED(@2,
        seq.symbol_popcontext();
        if (seq.subroutines.count(name)) throw Loc_Error(@2, "subroutine already defined");
        seq.symbol_define(name, SUBRID, @2);
      )
      auto* node = new SubrDefNode(@$, name, params.release(), body.release());
      seq.subroutines[name] = node;
      $$ = node;
    }
  ;

params
  : %empty { $$ = new ExprList(@$, new ExprVariable(@$, "__EMPTY__", VAR_CONST)); }
  | ptype defname {
      ExprVariable* parameter = nullptr;
      GUARDED(@2, parameter = declareParameter(seq, takeText($2), @2, $1);)
      $$ = new ExprList(@$, parameter);
    }
  | params ',' ptype defname {
      std::unique_ptr<ExprList> params = hold($1);
      GUARDED(@4, params->addExpr(declareParameter(seq, takeText($4), @4, $3));)
      $$ = params.release();
    }
  ;

ptype
  : PULSE { $$ = {PULSEID, VAR_PULSE}; }
  | PHASE { $$ = {PHASEID, VAR_PHASE}; }
  | DELAY { $$ = {DELAYID, VAR_DELAY}; }
  | CHANNEL { $$ = {CHANNELID, VAR_CHANNEL}; }
  | ANY { $$ = {CNSTID, VAR_CONST}; }
  ;

subr_call
  : SUBR SUBRID '(' ')' {
      $$ = new SubrCallNode(@$, takeText($2), new ExprList(@3, new ExprVariable(@3, "__EMPTY__", VAR_CONST)));
    }
  | SUBR SUBRID '(' subr_args ')' { $$ = new SubrCallNode(@$, takeText($2), own($4)); }
  | SUBR ID '(' ')' {
      /* a subroutine no line defines (its include file is missing): the call stops the compile */
      $$ = new SubrCallNode(@$, takeText($2), new ExprList(@3, new ExprVariable(@3, "__EMPTY__", VAR_CONST)));
    }
  | SUBR ID '(' subr_args ')' { $$ = new SubrCallNode(@$, takeText($2), own($4)); }
  ;

subr_args
  : subr_arg { $$ = new ExprList(@$, own($1)); }
  | subr_args ',' subr_arg { $$ = own($1); $$->addExpr(own($3)); }
  ;

subr_arg
  : expr
  | CHANNELID { $$ = takeVar(seq, @1, $1, VAR_CHANNEL); }
  | PHASEID { $$ = new PhaseCallNode(@$, takeText($1), 0); }
  | SHAPEID { $$ = takeVar(seq, @1, $1, VAR_SHAPE); }
  ;

/* ---- expressions ---- */

expr
  : INTEGER { $$ = new ExprReal(@$, $1); }
  | REAL { $$ = new ExprReal(@$, $1); }
  | FIXED_DELAY { $$ = new ExprReal(@$, $1); }
  | FIXED_PULSE { $$ = new ExprReal(@$, $1); }
  | CNSTID { $$ = takeVar(seq, @1, $1, VAR_CONST); }
  | LOOPREGID { $$ = takeVar(seq, @1, $1, VAR_LOOPCOUNTER); }
  | PULSEID { $$ = takeVar(seq, @1, $1, VAR_PULSE); }
  | DELAYID { $$ = takeVar(seq, @1, $1, VAR_DELAY); }
  | FREQID { $$ = takeVar(seq, @1, $1, VAR_FREQ); }
  | PLEVELID { $$ = takeVar(seq, @1, $1, VAR_POWER); }
  | ID {
      /* a name without definition is a constant from here on */
      const std::string name = takeText($1);
      GUARDED(@1, seq.symbol_define(name, CNSTID, @1);)
      $$ = new ExprVariable(@1, name, VAR_CONST);
    }
  | PULSEID listprop { $$ = new ExprListProp(@$, takeText($1), static_cast<unsigned long long>($2)); }
  | DELAYID listprop { $$ = new ExprListProp(@$, takeText($1), static_cast<unsigned long long>($2)); }
  | FREQID listprop { $$ = new ExprListProp(@$, takeText($1), static_cast<unsigned long long>($2)); }
  | CNSTID listprop { $$ = new ExprListProp(@$, takeText($1), static_cast<unsigned long long>($2)); }
  | LOOPREGID listprop { $$ = new ExprListProp(@$, takeText($1), static_cast<unsigned long long>($2)); }
  | PLEVELID listprop { $$ = new ExprListProp(@$, takeText($1), static_cast<unsigned long long>($2)); }
  | list_element { $$ = new ExprUnimpl(@$); }
  | ID '(' ')' { $$ = new ExprFunction(@$, new ExprList(@2), takeText($1)); }
  | ID '(' arglist ')' { $$ = new ExprFunction(@$, own($3), takeText($1)); }
  | GRADID '(' arglist ')' { $$ = new ExprFunction(@$, own($3), takeText($1)); }
  | '(' expr ')' { $$ = own($2); }
  | '-' expr %prec UNARY { $$ = new ExprUnaryOp(@$, own($2), '-'); }
  | '+' expr %prec UNARY { $$ = own($2); }
  | NOT expr %prec UNARY { $$ = new ExprUnaryOp(@$, own($2), '!'); }
  | expr '+' expr { $$ = new ExprBinaryOp(@$, own($1), '+', own($3)); }
  | expr '-' expr { $$ = new ExprBinaryOp(@$, own($1), '-', own($3)); }
  | expr '*' expr { $$ = new ExprBinaryOp(@$, own($1), '*', own($3)); }
  | expr '/' expr { $$ = new ExprBinaryOp(@$, own($1), '/', own($3)); }
  | expr MOD expr { $$ = new ExprBinaryOp(@$, own($1), '%', own($3)); }
  | expr '<' expr { $$ = new ExprBinaryOp(@$, own($1), '<', own($3)); }
  | expr '>' expr { $$ = new ExprBinaryOp(@$, own($1), '>', own($3)); }
  | expr GREATEREQ expr { $$ = new ExprBinaryOp(@$, own($1), GREATEREQ, own($3)); }
  | expr LESSEQ expr { $$ = new ExprBinaryOp(@$, own($1), LESSEQ, own($3)); }
  | expr EQUAL expr { $$ = new ExprBinaryOp(@$, own($1), EQUAL, own($3)); }
  | expr NOTEQUAL expr { $$ = new ExprBinaryOp(@$, own($1), NOTEQUAL, own($3)); }
  | expr LOGAND expr { $$ = new ExprBinaryOp(@$, own($1), LOGAND, own($3)); }
  | expr LOGOR expr { $$ = new ExprBinaryOp(@$, own($1), LOGOR, own($3)); }
  ;

/* An element of a list by its index: kept, not evaluated. */
list_element
  : PULSEID '[' expr ']' { std::free($1); delete own($3); }
  | DELAYID '[' expr ']' { std::free($1); delete own($3); }
  | FREQID '[' expr ']' { std::free($1); delete own($3); }
  | CNSTID '[' expr ']' { std::free($1); delete own($3); }
  | PLEVELID '[' expr ']' { std::free($1); delete own($3); }
  | LOOPREGID '[' expr ']' { std::free($1); delete own($3); }
  ;

listprop
  : LIST_LEN { $$ = LIST_LEN; }
  | LIST_IDX { $$ = LIST_IDX; }
  | LIST_MAX { $$ = LIST_MAX; }
  ;

arglist
  : expr { $$ = new ExprList(@$, own($1)); }
  | arglist ',' expr { $$ = own($1); $$->addExpr(own($3)); }
  ;

/* ---- phase programs: the last lines of a program ---- */

phases
  : phase_def { $$ = own($1); }
  | phases phase_def {
      std::unique_ptr<PhaseDrafts> drafts = hold($1);
      std::unique_ptr<PhaseDrafts> more = hold($2);
      drafts->push_back(std::move(more->front()));
      $$ = drafts.release();
    }
  | phases pelems NL {
      /* a phase program continued on the next line */
      std::unique_ptr<PhaseDrafts> drafts = hold($1);
      std::unique_ptr<PhaseList> more = hold($2);
      GUARDED(@2, appendPhaseElements(drafts->back(), *more, @2);)
      $$ = drafts.release();
    }
  | phases NL { $$ = own($1); }
  ;

phase_def
  : PHASEID '=' pelems NL {
      std::string name = takeText($1);
      std::unique_ptr<PhaseList> elems = hold($3);
      $$ = new PhaseDrafts();
      addPhaseProgram(*$$, std::move(name), 4, std::move(*elems), @$);
    }
  | PHASEID '=' '(' INTEGER ')' pelems NL {
      std::string name = takeText($1);
      std::unique_ptr<PhaseList> elems = hold($6);
      std::unique_ptr<PhaseDrafts> drafts = std::make_unique<PhaseDrafts>();
      GUARDED(@4, addPhaseProgram(*drafts, std::move(name), phaseElement($4, @4), std::move(*elems), @$);)
      $$ = drafts.release();
    }
  | PHASEID '=' phase_sum NL {
      /* a phase program computed from others: its expansion is not known here */
      PhaseList unknown;
      unknown.unsimulated = true;
      $$ = new PhaseDrafts();
      addPhaseProgram(*$$, takeText($1), 4, std::move(unknown), @$);
    }
  ;

phase_sum
  : PHASEID { std::free($1); }
  | phase_sum '+' phase_term
  | phase_sum '-' phase_term
  ;

phase_term
  : PHASEID { std::free($1); }
  | INTEGER
  ;

pelems
  : pelem
  | pelems pelem {
      std::unique_ptr<PhaseList> elems = hold($1);
      std::unique_ptr<PhaseList> more = hold($2);
      GUARDED(@2, appendPhaseElements(*elems, *more, @2);)
      $$ = elems.release();
    }
  ;

pelem
  : INTEGER {
      int32_t value = 0;
      GUARDED(@1, value = phaseElement($1, @1);)
      $$ = new PhaseList{{value}, false};
    }
  | '-' INTEGER {
      int32_t value = 0;
      GUARDED(@2, value = -phaseElement($2, @2);)
      $$ = new PhaseList{{value}, false};
    }
  | '{' pelems '}' { $$ = own($2); }
  | pelem '*' INTEGER {
      std::unique_ptr<PhaseList> elems = hold($1);
      GUARDED(@3, repeatPhaseGroup(elems->elems, $3, @3);)
      $$ = elems.release();
    }
  | pelem '^' INTEGER {
      /* a group followed by its phases stepped on: kept, its expansion not known here */
      $$ = own($1);
      $$->unsimulated = true;
    }
  ;

%%

// The scanner's failures end the parse through the error path, which releases the
// stack; the driver rethrows them afterwards.
int bseq_yylex(BSEQ_YYSTYPE* yylval, FileLoc* yylloc, ppg::Bseq& seq, void* scanner) {
  try {
    return bseq_yyscan(yylval, yylloc, seq, scanner);
  } catch (...) {
    seq.scan_failure = std::current_exception();
    return BSEQ_YYerror;
  }
}

ppg::ExprVariable* newexprvar(ppg::Bseq& seq, FileLoc& loc, char* text, ppg::VarType type) {
  SharedText name = seq.texts.intern(text ? text : "");
  std::free(text);
  return new ppg::ExprVariable(loc, std::move(name), type);
}

void bseq_yyerror(FileLoc* loc, ppg::Bseq& seq, void*, const char* message) {
  std::string text = message;
  if (text == "memory exhausted") text = "program nested too deeply (parser stack exhausted)";
  seq.last_error = ppg::Loc_Error(*loc, ": " + text + "\n");
}

// The tree compares the codes of ppgTokens.h; they must be the parser's own.
constexpr bool sameCode(int parserCode, int treeCode) { return parserCode == treeCode; }
static_assert(sameCode(PULSEID, ppg::tok::PULSEID) && sameCode(PLEVELID, ppg::tok::PLEVELID) &&
              sameCode(SUBRID, ppg::tok::SUBRID) && sameCode(CENTER, ppg::tok::CENTER) &&
              sameCode(REFALIGN, ppg::tok::REFALIGN) && sameCode(PLUS_EQ, ppg::tok::PLUS_EQ) &&
              sameCode(GREATEREQ, ppg::tok::GREATEREQ) && sameCode(LOGOR, ppg::tok::LOGOR) &&
              sameCode(INC, ppg::tok::INC) && sameCode(LIST_MAX, ppg::tok::LIST_MAX) &&
              sameCode(SYNC, ppg::tok::SYNC) && sameCode(SFO, ppg::tok::SFO) && sameCode(HZ, ppg::tok::HZ) &&
              sameCode(CHANNEL, ppg::tok::CHANNEL) && sameCode(ANY, ppg::tok::ANY));
