#pragma once

class AppContext;
class QString;
struct SurveyTable;

// Fills slots 1..count of the table with a plausible synthetic survey: unique valid serials,
// grid references, street addresses, positions, and `readings` nightly readings per logger
// (newest first). The same seed always gives the same survey.
void generateSurvey(SurveyTable &table, int count, unsigned seed = 1, int readings = 50);
// The patrol that follows the survey of the same seed: the same loggers, each with one
// newer night's reading in front of its history.
void generatePatrol(SurveyTable &table, int count, unsigned seed = 1);
// Generates a full survey of the seed into the context's table and writes it to path in the
// program's form; a benchmark that cannot write its survey stops there.
void writeGeneratedSurvey(AppContext &ctx, const QString &path, unsigned seed = 42);
