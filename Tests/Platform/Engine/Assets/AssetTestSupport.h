// Shared by the asset tests: the fixture mount and a capture of what the loader says.
#pragma once

#include "CoreMinimal.h"
#include "Misc/PackageName.h"
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

inline void MountAssetTestContent()
{
	FPackageName::RegisterMountPoint(TEXT("/AssetTests/"), TEXT("Tests/Platform/Engine/Assets/Content/"));
}

/** The lines written to standard error while it lives (ended early by Lines()). */
class FStderrCapture
{
public:
	FStderrCapture() { testing::internal::CaptureStderr(); }
	~FStderrCapture()
	{
		if (!bDone)
		{
			testing::internal::GetCapturedStderr();
		}
	}

	std::vector<std::string> Lines()
	{
		if (!bDone)
		{
			std::istringstream Stream(testing::internal::GetCapturedStderr());
			std::string Line;
			while (std::getline(Stream, Line))
			{
				if (!Line.empty())
				{
					Captured.push_back(Line);
				}
			}
			bDone = true;
		}
		return Captured;
	}

private:
	std::vector<std::string> Captured;
	bool bDone = false;
};

class FAssetTest : public testing::Test
{
protected:
	void SetUp() override { MountAssetTestContent(); }
};
