/*
 * Exits with 0 when colourName gives a non-empty string, otherwise 1.
 */
#include <QString>

QString colourName();

int main()
{
    return colourName().isEmpty() ? 1 : 0;
}
