#pragma once

#include <cups/cups.h>

namespace sq {

// The print client functions a report on a print queue uses, one F(name) each.
// clang-format off
#define SQ_CUPS_FUNCTIONS(F) \
  F(cupsCancelJob2) \
  F(cupsCreateJob) \
  F(cupsDoRequest) \
  F(cupsEncryption) \
  F(cupsFinishDocument) \
  F(cupsFreeDests) \
  F(cupsGetNamedDest) \
  F(cupsLastError) \
  F(cupsServer) \
  F(cupsStartDocument) \
  F(cupsUser) \
  F(cupsWriteRequestData) \
  F(httpAssembleURIf) \
  F(httpClose) \
  F(httpConnect2) \
  F(httpFlushWrite) \
  F(httpSetTimeout) \
  F(ippAddInteger) \
  F(ippAddString) \
  F(ippAddStrings) \
  F(ippDelete) \
  F(ippFindAttribute) \
  F(ippGetBoolean) \
  F(ippGetInteger) \
  F(ippNewRequest) \
  F(ippPort)
// clang-format on

// The print client library, loaded the first time a report goes to a print queue: a run that
// never prints to one loads neither it nor the thirty libraries it brings along.
struct CupsLibrary {
#define SQ_CUPS_POINTER(name) decltype(&::name) name = nullptr;
  SQ_CUPS_FUNCTIONS(SQ_CUPS_POINTER)
#undef SQ_CUPS_POINTER
};

// The library with every function found, or nullptr when it is not installed (or lacks one):
// a print queue is then unavailable. Loaded once for the run.
const CupsLibrary* LoadCups();

}  // namespace sq
