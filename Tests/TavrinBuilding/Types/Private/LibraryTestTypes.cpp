#include "LibraryTestTypes.h"

FTavrinBuilderId UAdminBuilderComponent::GetBuilderId_Implementation() const
{
	FTavrinBuilderId Who = Super::GetBuilderId_Implementation();
	Who.bAdmin = true;
	return Who;
}
