#pragma once

struct SurveyTable;

// Fills slots 1..count of the table with a plausible synthetic survey: unique valid serials,
// grid references, street addresses, positions, and `readings` nightly readings per logger
// (newest first). The same seed always gives the same survey.
void generateSurvey(SurveyTable &table, int count, unsigned seed = 1, int readings = 50);
// The patrol that follows the survey of the same seed: the same loggers, each with one
// newer night's reading in front of its history.
void generatePatrol(SurveyTable &table, int count, unsigned seed = 1);
