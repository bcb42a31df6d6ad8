// The smallest C++ program, the baseline for the start of a process: bench/run.sh times it in
// turn with a one-word run of wendrake-cli (goal 6). It prints nothing.
int main() {
    return 0;
}
