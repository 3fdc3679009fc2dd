"""The meaning of every specifier the tool accepts, per kind of declaration.

Specifier names are matched without regard to case, as the engine's tool does. A specifier that is
not listed here is refused, so a typo never silently drops a flag.
"""

from HtErrors import FHeaderError


def Unquote(Value):
	if isinstance(Value, str) and len(Value) >= 2 and Value[0] == '"' and Value[-1] == '"':
		return Value[1:-1].replace('\\"', '"').replace('\\\\', '\\')
	return Value


def ReadMetaGroup(Path, Specifier, Meta):
	if not isinstance(Specifier.Value, list):
		raise FHeaderError(Path, Specifier.Line, "'meta' expects a list: meta=(Key=Value, ...)")
	for Entry in Specifier.Value:
		if isinstance(Entry.Value, list):
			raise FHeaderError(Path, Entry.Line, "metadata '%s' cannot hold a list" % Entry.Key)
		Meta[Entry.Key] = '' if Entry.Value is None else Unquote(Entry.Value)


def RequireValue(Path, Specifier):
	if Specifier.Value is None or isinstance(Specifier.Value, list):
		raise FHeaderError(Path, Specifier.Line, "specifier '%s' needs a value" % Specifier.Key)
	return Unquote(Specifier.Value)


def GroupText(Specifier):
	if isinstance(Specifier.Value, list):
		return ' '.join(Entry.Key for Entry in Specifier.Value)
	return Unquote(Specifier.Value or '')


def RefuseValue(Path, Specifier):
	if Specifier.Value is not None:
		raise FHeaderError(Path, Specifier.Line, "specifier '%s' takes no value" % Specifier.Key)


def AddFlags(Flags, *New):
	for Flag in New:
		if Flag not in Flags:
			Flags.append(Flag)


CLASS_FLAG_SPECIFIERS = {
	'abstract': ('CLASS_Abstract',),
	'defaultconfig': ('CLASS_DefaultConfig',),
	'globaluserconfig': ('CLASS_GlobalUserConfig',),
	'editinlinenew': ('CLASS_EditInlineNew',),
	'defaulttoinstanced': ('CLASS_DefaultToInstanced',),
	'transient': ('CLASS_Transient',),
	'notplaceable': ('CLASS_NotPlaceable',),
	'hidedropdown': ('CLASS_HideDropDown',),
	'minimalapi': ('CLASS_MinimalAPI',),
	'const': ('CLASS_Const',),
}
CLASS_IGNORED_SPECIFIERS = {'noteditinlinenew', 'nontransient', 'placeable', 'customconstructor', 'collapsecategories',
	'dontcollapsecategories'}
CLASS_GROUP_META = {
	'hidecategories': 'HideCategories',
	'showcategories': 'ShowCategories',
	'autoexpandcategories': 'AutoExpandCategories',
	'autocollapsecategories': 'AutoCollapseCategories',
	'hidefunctions': 'HideFunctions',
	'classgroup': 'ClassGroupNames',
	'advancedclassdisplay': 'AdvancedClassDisplay',
}


def ApplyClassSpecifiers(Path, Specifiers, Class, bInterface):
	Meta = {}
	for Specifier in Specifiers:
		Key = Specifier.Key.lower()
		if Key in CLASS_FLAG_SPECIFIERS:
			RefuseValue(Path, Specifier)
			AddFlags(Class.Flags, *CLASS_FLAG_SPECIFIERS[Key])
		elif Key == 'config':
			Class.ConfigName = RequireValue(Path, Specifier)
			AddFlags(Class.Flags, 'CLASS_Config')
		elif Key == 'blueprintable':
			Meta['IsBlueprintBase'] = 'true'
			Meta['BlueprintType'] = 'true'
		elif Key == 'notblueprintable':
			Meta['IsBlueprintBase'] = 'false'
			Meta.pop('BlueprintType', None)
		elif Key == 'blueprinttype':
			Meta['BlueprintType'] = 'true'
		elif Key == 'notblueprinttype':
			Meta['NotBlueprintType'] = 'true'
			Meta.pop('BlueprintType', None)
		elif Key == 'meta':
			ReadMetaGroup(Path, Specifier, Meta)
		elif Key in CLASS_GROUP_META:
			Meta[CLASS_GROUP_META[Key]] = GroupText(Specifier)
		elif Key == 'within':
			Class.Meta['Within'] = RequireValue(Path, Specifier)
		elif Key == 'noexport':
			Class.bNoExport = True
		elif Key in ('experimental', 'earlyaccesspreview'):
			Meta['DevelopmentStatus'] = 'Experimental' if Key == 'experimental' else 'EarlyAccess'
		elif Key == 'conversionroot':
			Meta['IsConversionRoot'] = 'true'
		elif Key in CLASS_IGNORED_SPECIFIERS:
			pass
		elif bInterface and Key == 'cannotimplementinterfaceinblueprint':
			Meta['CannotImplementInterfaceInBlueprint'] = ''
		else:
			raise FHeaderError(Path, Specifier.Line, "unknown class specifier '%s'" % Specifier.Key)
	Class.Meta.update(Meta)


def ApplyStructSpecifiers(Path, Specifiers, Struct):
	for Specifier in Specifiers:
		Key = Specifier.Key.lower()
		if Key == 'blueprinttype':
			Struct.Meta['BlueprintType'] = 'true'
		elif Key == 'notblueprinttype':
			Struct.Meta['NotBlueprintType'] = 'true'
		elif Key == 'atomic':
			AddFlags(Struct.Flags, 'STRUCT_Atomic')
		elif Key == 'immutable':
			AddFlags(Struct.Flags, 'STRUCT_Atomic', 'STRUCT_Immutable')
		elif Key == 'noexport':
			Struct.bNoExport = True
			AddFlags(Struct.Flags, 'STRUCT_NoExport')
		elif Key == 'meta':
			ReadMetaGroup(Path, Specifier, Struct.Meta)
		else:
			raise FHeaderError(Path, Specifier.Line, "unknown struct specifier '%s'" % Specifier.Key)


def ApplyEnumSpecifiers(Path, Specifiers, Enum):
	for Specifier in Specifiers:
		Key = Specifier.Key.lower()
		if Key == 'blueprinttype':
			Enum.Meta['BlueprintType'] = 'true'
		elif Key == 'flags':
			Enum.bFlags = True
		elif Key == 'meta':
			ReadMetaGroup(Path, Specifier, Enum.Meta)
			if 'Bitflags' in Enum.Meta:
				Enum.bFlags = True
		else:
			raise FHeaderError(Path, Specifier.Line, "unknown enum specifier '%s'" % Specifier.Key)


def ApplyEnumeratorSpecifiers(Path, Specifiers, Meta):
	for Specifier in Specifiers:
		Key = Specifier.Key.lower()
		if Key == 'displayname':
			Meta['DisplayName'] = RequireValue(Path, Specifier)
		elif Key == 'tooltip':
			Meta['ToolTip'] = RequireValue(Path, Specifier)
		elif Key == 'hidden':
			Meta['Hidden'] = ''
		elif Key == 'meta':
			ReadMetaGroup(Path, Specifier, Meta)
		else:
			Meta[Specifier.Key] = '' if Specifier.Value is None else Unquote(GroupText(Specifier))


PROPERTY_FLAG_SPECIFIERS = {
	'editanywhere': ('CPF_Edit',),
	'editdefaultsonly': ('CPF_Edit', 'CPF_DisableEditOnInstance'),
	'editinstanceonly': ('CPF_Edit', 'CPF_DisableEditOnTemplate'),
	'visibleanywhere': ('CPF_Edit', 'CPF_EditConst'),
	'visibledefaultsonly': ('CPF_Edit', 'CPF_EditConst', 'CPF_DisableEditOnInstance'),
	'visibleinstanceonly': ('CPF_Edit', 'CPF_EditConst', 'CPF_DisableEditOnTemplate'),
	'blueprintreadonly': ('CPF_BlueprintVisible', 'CPF_BlueprintReadOnly'),
	'blueprintreadwrite': ('CPF_BlueprintVisible',),
	'blueprintassignable': ('CPF_BlueprintAssignable',),
	'blueprintcallable': ('CPF_BlueprintCallable',),
	'blueprintauthorityonly': ('CPF_BlueprintAuthorityOnly',),
	'config': ('CPF_Config',),
	'globalconfig': ('CPF_GlobalConfig', 'CPF_Config'),
	'transient': ('CPF_Transient',),
	'savegame': ('CPF_SaveGame',),
	'replicated': ('CPF_Net',),
	'notreplicated': ('CPF_RepSkip',),
	'instanced': ('CPF_InstancedReference', 'CPF_ExportObject'),
	'export': ('CPF_ExportObject',),
	'advanceddisplay': ('CPF_AdvancedDisplay',),
}
PROPERTY_IGNORED_SPECIFIERS = {'simpledisplay'}
EDIT_SPECIFIERS = {'editanywhere', 'editdefaultsonly', 'editinstanceonly', 'visibleanywhere', 'visibledefaultsonly',
	'visibleinstanceonly'}


def ApplyPropertySpecifiers(Path, Specifiers, Property, bInStruct):
	bEditSeen = False
	bBlueprintSeen = False
	for Specifier in Specifiers:
		Key = Specifier.Key.lower()
		if Key in PROPERTY_FLAG_SPECIFIERS:
			RefuseValue(Path, Specifier)
			if Key in EDIT_SPECIFIERS:
				if bEditSeen:
					raise FHeaderError(Path, Specifier.Line, "only one Edit/Visible specifier is allowed on '%s'" % Property.Name)
				bEditSeen = True
			if Key in ('blueprintreadonly', 'blueprintreadwrite'):
				if bBlueprintSeen:
					raise FHeaderError(Path, Specifier.Line, "'%s' cannot be both BlueprintReadOnly and BlueprintReadWrite" % Property.Name)
				bBlueprintSeen = True
			if bInStruct and Key == 'replicated':
				raise FHeaderError(Path, Specifier.Line, "struct members cannot be replicated ('%s')" % Property.Name)
			AddFlags(Property.Flags, *PROPERTY_FLAG_SPECIFIERS[Key])
			if Key == 'instanced':
				Property.Meta['EditInline'] = 'true'
		elif Key == 'replicatedusing':
			if bInStruct:
				raise FHeaderError(Path, Specifier.Line, "struct members cannot be replicated ('%s')" % Property.Name)
			Property.RepNotify = RequireValue(Path, Specifier)
			AddFlags(Property.Flags, 'CPF_Net', 'CPF_RepNotify')
		elif Key == 'category':
			Property.Meta['Category'] = RequireValue(Path, Specifier)
		elif Key == 'meta':
			ReadMetaGroup(Path, Specifier, Property.Meta)
		elif Key in PROPERTY_IGNORED_SPECIFIERS:
			pass
		else:
			raise FHeaderError(Path, Specifier.Line, "unknown property specifier '%s'" % Specifier.Key)


FUNCTION_FLAG_SPECIFIERS = {
	'blueprintcallable': ('FUNC_BlueprintCallable',),
	'blueprintauthorityonly': ('FUNC_BlueprintAuthorityOnly',),
	'blueprintcosmetic': ('FUNC_BlueprintCosmetic',),
	'exec': ('FUNC_Exec',),
}
REMOTE_SPECIFIERS = {'server': 'FUNC_NetServer', 'client': 'FUNC_NetClient', 'netmulticast': 'FUNC_NetMulticast'}


class FFunctionSpecifiers:
	"""What the specifiers of one UFUNCTION ask for, before the declaration is known."""

	def __init__(self):
		self.Flags = []
		self.Meta = {}
		self.Event = ''           # nativeevent or implementableevent
		self.Remote = ''          # server, client or netmulticast
		self.Reliability = ''     # reliable or unreliable
		self.bValidate = False
		self.Pure = None          # True, False (BlueprintPure=false) or None


def ReadFunctionSpecifiers(Path, Specifiers):
	Result = FFunctionSpecifiers()
	for Specifier in Specifiers:
		Key = Specifier.Key.lower()
		if Key in FUNCTION_FLAG_SPECIFIERS:
			RefuseValue(Path, Specifier)
			AddFlags(Result.Flags, *FUNCTION_FLAG_SPECIFIERS[Key])
		elif Key == 'blueprintpure':
			Value = Specifier.Value
			Result.Pure = not (isinstance(Value, str) and Unquote(Value).lower() == 'false')
			if Result.Pure:
				AddFlags(Result.Flags, 'FUNC_BlueprintCallable')
		elif Key in ('blueprintnativeevent', 'blueprintimplementableevent'):
			RefuseValue(Path, Specifier)
			if Result.Event:
				raise FHeaderError(Path, Specifier.Line, 'a function is either BlueprintNativeEvent or BlueprintImplementableEvent, not both')
			Result.Event = 'nativeevent' if Key == 'blueprintnativeevent' else 'implementableevent'
		elif Key in REMOTE_SPECIFIERS:
			RefuseValue(Path, Specifier)
			if Result.Remote:
				raise FHeaderError(Path, Specifier.Line, "a remote function has one direction: '%s' after '%s'" % (Specifier.Key, Result.Remote))
			Result.Remote = Key
		elif Key in ('reliable', 'unreliable'):
			RefuseValue(Path, Specifier)
			if Result.Reliability:
				raise FHeaderError(Path, Specifier.Line, 'a remote function is either Reliable or Unreliable, not both')
			Result.Reliability = Key
		elif Key == 'withvalidation':
			Result.bValidate = True
		elif Key == 'callineditor':
			Result.Meta['CallInEditor'] = 'true'
		elif Key == 'category':
			Result.Meta['Category'] = RequireValue(Path, Specifier)
		elif Key == 'meta':
			ReadMetaGroup(Path, Specifier, Result.Meta)
		else:
			raise FHeaderError(Path, Specifier.Line, "unknown function specifier '%s'" % Specifier.Key)
	return Result


def ApplyParamSpecifiers(Path, Specifiers, Param):
	for Specifier in Specifiers:
		Key = Specifier.Key.lower()
		if Key == 'ref':
			AddFlags(Param.Flags, 'CPF_ReferenceParm')
		elif Key == 'const':
			AddFlags(Param.Flags, 'CPF_ConstParm')
		elif Key == 'displayname':
			Param.Meta['DisplayName'] = RequireValue(Path, Specifier)
		elif Key == 'meta':
			ReadMetaGroup(Path, Specifier, Param.Meta)
		else:
			raise FHeaderError(Path, Specifier.Line, "unknown parameter specifier '%s'" % Specifier.Key)
