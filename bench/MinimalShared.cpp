// The smallest program that loads the shared C++ library, as every C++ program of a Debian system
// does: bench/run.sh times it beside the minimal program, to show what loading the library costs
// a start. It throws and catches one exception, which only the C++ library can do.
int main() {
    try {
        throw 0;
    } catch (int) {
        return 0;
    }
}
