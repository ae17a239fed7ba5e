// The case layer: what one case is, how it is computed, and how a batch of
// them runs. The command line, serve and the Python module all stand on this
// header; it needs no Qt.
//
// Inputs by name (caseinput.h)
//   CaseOptions holds each option's text by its name (CaseOption, spelt
//   "control-depth" on the command line and "control_depth" in a batch file
//   or Python: CaseOptionFromName). CaseInputFromOptions makes a CaseInput
//   from them, or says what is missing or unknown (DescribeProblem).
//
// One case (computecase.h)
//   ComputeCase(input) runs the window's numeric check of every field, then
//   its Compute command, and gives a CaseResult: the outcome, the profile
//   (fields, outputs, stations), the message the window would have shown, and
//   what an analysis needs. ComputeCheckedCaseInto is the same for the
//   window, whose fields refuse a non-number as it is typed. AnalysisResultJson (optioninputs.h) gives the
//   analysis of a case as one json object.
//
// A batch (csvreader.h, batchpipeline.h, orderedpipeline.h)
//   CsvReader streams the records of a cases file, or only finds where each
//   ends (nextBytes) for the threads that compute to parse them (parse);
//   ParseBatchHeader reads its header. RunBatchPipeline computes every record
//   on several threads and writes the results in input order, with a bounded
//   amount in memory, telling BatchOptions::progress of each chunk written. ComputeBatchRowInto
//   is one row as one case, for a caller with its own threads, and
//   OrderedPipeline the ordered parallel pipeline the batch runs on: chunks
//   read in order, computed on several threads, finished in input order.
//
// A request by name (caserequest.h)
//   AnswerRequest answers one json request line as serve does: the case's
//   compute or analyze object, or a Request Error.
//
// The messages (batchmessages.h, refusals.h)
//   What a batch row that cannot be a case is told; every other message is
//   the window's own (engine/messages.h). RefusedColumn, RefusedQuantity and
//   RefusedCulvertInput say which input a refusal is about, for a front end
//   to name it after the message.
#pragma once

#include "cases/batchmessages.h"
#include "cases/batchpipeline.h"
#include "cases/caseinput.h"
#include "cases/caserequest.h"
#include "cases/computecase.h"
#include "cases/csvreader.h"
#include "cases/optioninputs.h"
#include "cases/orderedpipeline.h"
#include "cases/refusals.h"
