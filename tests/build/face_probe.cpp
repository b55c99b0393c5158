// Compiled by the tests of the build with one program's include path and one header, to show which
// headers a program of the head unit can reach.
#include KVR_PROBE_HEADER

int main() { return 0; }
