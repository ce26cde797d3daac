/*
 * Passes the arguments to Program::Main, whose result becomes the exit status.
 */
#include "Program.h"
#include "platform/ProgramArguments.h"

int main(int argc, char** argv) { return Program::Main(ProgramArguments(argc, argv)); }
