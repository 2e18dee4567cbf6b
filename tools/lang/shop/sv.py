TEXT = {
    'UI_Ad_Label': 'Reklam',
    'UI_Ad_Slogan': 'Nya banor varje vecka. Ta med ditt lag!',
    'UI_Ad_Reward_In': 'Belöning om {0:d} s',
    'UI_Ad_Ends_In': 'Slutar om {0:d} s',
    'UI_Ad_Rewarded': 'Belöning intjänad!',
    'UI_Ad_Close': 'Stäng',
    'UI_Ad_Loading': 'Laddar…',
    'UI_Consent_Title': 'Din integritet',
    'UI_Consent_Des': 'Gratis belöningar kommer från reklam. Svara på båda frågorna.',
    'UI_Consent_Policy': 'Jag godkänner integritetspolicyn och dess uppdateringar.',
    'UI_Consent_Notice': 'Jag godkänner reklammeddelandet.',
    'UI_Consent_OK': 'Bekräfta',
}
