// Stands in for the compute-profit operation until its implementation is merged.
#include "platform/Console.h"
#include "services/ProfitCalculationService.h"

void ProfitCalculationService::ComputeProfit() { Console::Current().WriteLine("Not available yet."); }
