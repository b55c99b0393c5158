// The indication handlers of the search, paired-list and phonebook lines (the dispatch is in
// indications.cpp). Each runs on the receive thread under g_BtLock.
#pragma once

#include "line_fields.h"

void OnPQ(const ModuleLineView& line);
void OnPS(const ModuleLineView& line);
void OnPP(const ModuleLineView& line);
void OnSD(const ModuleLineView& line);
void OnSC(const ModuleLineView& line);
void OnBD(const ModuleLineView& line);
void OnBS(const ModuleLineView& line);
void OnBR(const ModuleLineView& line);
void OnBP(const ModuleLineView& line);
void OnBF(const ModuleLineView& line);
