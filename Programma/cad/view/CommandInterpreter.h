// The steps of a typed word that the interpreter hands to the transparent keywords and to the
// answers of the input states.
#pragma once

#include <string>

class CViewCad;

enum class EAnswer { Used, PassOn };

// A drawing aid or a zoom typed while a command runs: carried out, the running command saved
// where the keyword asks something. False for any other word.
bool RunTransparentKeyword(CViewCad& view, const std::string& word);
// The word offered to the current input state: Used ends the word, PassOn hands it to the point,
// command, repeat and Enter steps.
EAnswer AnswerInputState(CViewCad& view, const std::string& word);
