#include "Program.h"

int main() { return Program::Main(); }
