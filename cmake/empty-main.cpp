// A program that does nothing: the owner of the test programs' precompiled header.
int main()
{
    return 0;
}
