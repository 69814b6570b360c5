#include "console/session.h"
#include "flow/program.h"

int main() { return sq::RunProgram(sq::StartProgram); }
