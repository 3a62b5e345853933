// The prelude every generated file must begin with, written out line by line
// so that the tests compare against a text of their own, not the library's.
#pragma once

#include <string>

namespace expected {

// One line per piece. GET_float starts its local at 0, so that a read which
// finds no number gives 0 and not an indeterminate value.
inline const std::string kPrelude =
    "#include <iostream>\n"
    "#include <string>\n"
    "#include <stdio.h>\n"
    "#include <stdlib.h>\n"
    "#include <time.h>\n"
    "#include <cmath>\n"
    "#include <unistd.h>\n"
    "using namespace std;\n"
    "int RAND()\n"
    "{\n"
    "return rand()%256;\n"
    "}\n"
    "string RAND_char()\n"
    "{\n"
    "string letters[]={\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\",\"k\",\"l\","
    "\"m\",\"n\",\"o\",\"p\",\"q\",\"r\",\"s\",\"t\",\"u\",\"v\",\"w\",\"x\",\"y\",\"z\"};\n"
    "return letters[rand()%26];\n"
    "}\n"
    "template <typename UNSPEC>\n"
    "void PRINT(UNSPEC output)\n"
    "{\n"
    "cout<<output;\n"
    "}\n"
    "void NL()\n"
    "{\n"
    "cout<<endl;\n"
    "}\n"
    "void BEEP()\n"
    "{\n"
    "cout<<'\\a';\n"
    "}\n"
    "string GET_string()\n"
    "{\n"
    "cout<<\"::\";\n"
    "string output;\n"
    "cin>>output;\n"
    "return output;\n"
    "}\n"
    "float GET_float()\n"
    "{\n"
    "cout<<\"::\";\n"
    "float output=0;\n"
    "cin>>output;\n"
    "return output;\n"
    "}\n"
    "void PAUSE()\n"
    "{\n"
    "cin.ignore();\n"
    "}\n"
    "char INT_TO_CHAR(int fromNumber)\n"
    "{\n"
    "return (char)fromNumber;\n"
    "}\n"
    "int CHAR_TO_INT(char fromChar)\n"
    "{\n"
    "return (int)fromChar;\n"
    "}\n";

// What follows the definition blocks, around the main section's fragments.
inline const std::string kMainOpen = "int main()\n{\nsrand(time(NULL));\n";
inline const std::string kMainClose = "return 0;\n}";

}  // namespace expected
