// The smallest C++ program, the baseline for the start of a process.
int main() {
    return 0;
}
