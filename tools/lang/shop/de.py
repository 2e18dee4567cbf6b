TEXT = {
    'UI_Ad_Label': 'Werbung',
    'UI_Ad_Slogan': 'Jede Woche neue Level. Bring dein Team mit!',
    'UI_Ad_Reward_In': 'Belohnung in {0:d} s',
    'UI_Ad_Ends_In': 'Endet in {0:d} s',
    'UI_Ad_Rewarded': 'Belohnung erhalten!',
    'UI_Ad_Close': 'Schließen',
    'UI_Ad_Loading': 'Lädt…',
    'UI_Consent_Title': 'Deine Privatsphäre',
    'UI_Consent_Des': 'Gratis-Belohnungen kommen aus Werbung. Bitte beantworte beide Fragen.',
    'UI_Consent_Policy': 'Ich stimme der Datenschutzerklärung und ihren Änderungen zu.',
    'UI_Consent_Notice': 'Ich stimme dem Werbehinweis zu.',
    'UI_Consent_OK': 'Bestätigen',
}
