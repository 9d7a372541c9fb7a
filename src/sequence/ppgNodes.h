#pragma once
// Every syntax-tree node class and the sequence, for the parser's actions.
#include "sequence/Bseq.h"
#include "sequence/FileLoc.h"
#include "sequence/ppgAcquire.h"
#include "sequence/ppgComposite.h"
#include "sequence/ppgControl.h"
#include "sequence/ppgExpr.h"
#include "sequence/ppgNode.h"
#include "sequence/ppgPhaseProg.h"
#include "sequence/ppgPulse.h"
#include "sequence/ppgTokens.h"
