// Loaded by the library loader tests: two exports and a counter that shows the module's own state.
extern "C" {

__attribute__((visibility("default"))) int KvrTestAdd(int a, int b) { return a + b; }

static int g_calls = 0;
__attribute__((visibility("default"))) int KvrTestCount() { return ++g_calls; }
}
