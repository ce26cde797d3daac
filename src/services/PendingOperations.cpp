// Stands in for the two menu operations until their implementations are merged.
#include "platform/Console.h"
#include "services/ProfitCalculationService.h"

void ProfitCalculationService::ComputeProfit() { Console::Current().WriteLine("Not available yet."); }

void ProfitCalculationService::UpdateProductPriceList() { Console::Current().WriteLine("Not available yet."); }
